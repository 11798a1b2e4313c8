# A workbook as small as one written cell far out: row 65 536, column IV.
import xlwt
book = xlwt.Workbook()
sheet = book.add_sheet("Module")
headings = ["Name","Maker","Type","Pmax","Uoc","Isc","Umpp","Impp","NOCT","Value 10","Value 11","Value 12","Value 13"]
for c, h in enumerate(headings): sheet.write(0, c, h)
for c, v in enumerate(["Mono 250","Sunmaker","M250",250,37.5,8.9,30.2,8.28,45,4.5,-0.12,-0.43,0.5]): sheet.write(1, c, v)
sheet.write(65535, 255, "far out")
book.save("far_cell.xls")
