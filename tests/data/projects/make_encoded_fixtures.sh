#!/bin/sh
# The copies of roundtrip.QTL that other programs made of it (see README.md). Needs iconv and
# LibreOffice (soffice).
set -eu
cd "$(dirname "$0")"
# What an editor writes when told to save as "UTF-8 with BOM", "UTF-8" and "UTF-16".
{ printf '\357\273\277'; iconv -f WINDOWS-1252 -t UTF-8 roundtrip.QTL; } > utf8_bom.QTL
iconv -f WINDOWS-1252 -t UTF-8 roundtrip.QTL > utf8.QTL
iconv -f WINDOWS-1252 -t UTF-16 roundtrip.QTL > utf16.QTL
# LibreOffice Writer, File > Save As "Text (encoded)", UTF-8, CR LF: a byte-order mark, and the
# control characters of the protocol values replaced by "#".
work=$(mktemp -d)
cp roundtrip.QTL "$work/writer_utf8.txt"
soffice --headless -env:UserInstallation="file://$work/profile" --infilter='Text (encoded):MS_1252,CRLF,,' \
    --convert-to 'txt:Text (encoded):UTF8,CRLF,,' --outdir "$work/out" "$work/writer_utf8.txt" >/dev/null
cp "$work/out/writer_utf8.txt" writer_utf8.QTL
rm -rf "$work"
