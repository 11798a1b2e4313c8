# Writes ZIP archives whose entry names are stored in a legacy code page without the UTF-8 flag,
# as older Windows zippers do (Python's zipfile itself would store UTF-8 with the flag).
import sys, zipfile

class LegacyName(zipfile.ZipInfo):
    codec = "cp850"
    def _encodeFilenameFlags(self):
        return self.filename.encode(self.codec), self.flag_bits & ~0x800

def write(archive, codec, entries):
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = LegacyName(name, date_time=(2019, 3, 7, 14, 5, 10))
            info.codec = codec
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS, as a Windows zipper writes
            z.writestr(info, data)

entries = [("Büro Köln.QTL", b"Version: 7\r\n"),
           (".Büro Köln.QTL_data/", b""),
           (".Büro Köln.QTL_data/Prüfung_3_Maß.txt", b"Messstelle\r\n")]
write("cp850.QTLX", "cp850", entries)
write("cp1252.QTLX", "cp1252", entries)
