#!/bin/sh
# Writes the workbooks of this folder with the programs users save them with. Run from this
# folder; needs LibreOffice (soffice), Gnumeric (ssconvert), zip, unzip and python3-xlwt.
#
#   formulas.xls/.xlsx/.ods   LibreOffice Calc from formulas.fods: H3 =ROUND(D3/G3;2), C4 a text
#                             formula, M4 =0.1+0.2, M2 the number 0.30000000000000004
#   formulas_gnumeric.xls     Gnumeric from formulas.ods
#   formulas_excel95.xls      Gnumeric from formulas.ods, as Excel 5.0/95 (BIFF5)
#   chart_on_sheet2.xls, empty_string.xls, long_text.xls
#                             LibreOffice Calc: a bar chart on the second sheet; a text cell
#                             holding an empty string (C2); a text of 20 011 characters (R2)
#   formula_without_value.xlsx  formulas.xlsx with the stored value of H3 taken out, as
#                             programs that write formulas without computing them leave it
#   far_row.ods               formulas.ods with a million empty rows and then a row "x" below
#   far_cell.xls              python3-xlwt (make_far_cell.py): one module and a cell at IV65536
set -e
/usr/bin/python3 make_fods.py
profile="-env:UserInstallation=file://$(mktemp -d)"
soffice "$profile" --headless --convert-to xls formulas.fods chart_on_sheet2.fods empty_string.fods long_text.fods
soffice "$profile" --headless --convert-to xlsx formulas.fods
soffice "$profile" --headless --convert-to ods formulas.fods
ssconvert --export-type=Gnumeric_Excel:excel_biff8 formulas.ods formulas_gnumeric.xls
ssconvert --export-type=Gnumeric_Excel:excel_biff7 formulas.ods formulas_excel95.xls

work=$(mktemp -d)
(cd "$work" && unzip -q "$OLDPWD/formulas.xlsx" &&
 sed -i 's|<f aca="false">ROUND(D3/G3,2)</f><v>8.28</v>|<f aca="false">ROUND(D3/G3,2)</f>|' xl/worksheets/sheet1.xml &&
 rm -f "$OLDPWD/formula_without_value.xlsx" &&
 zip -q -X -r "$OLDPWD/formula_without_value.xlsx" '[Content_Types].xml' _rels docProps xl)
rm -rf "$work"

work=$(mktemp -d)
(cd "$work" && unzip -q "$OLDPWD/formulas.ods" &&
 sed -i 's|</table:table-row></table:table>|</table:table-row><table:table-row table:number-rows-repeated="1000000"><table:table-cell/></table:table-row><table:table-row><table:table-cell office:value-type="string" calcext:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row></table:table>|' content.xml &&
 rm -f "$OLDPWD/far_row.ods" &&
 zip -q -X -0 "$OLDPWD/far_row.ods" mimetype && zip -q -X -r "$OLDPWD/far_row.ods" . -x mimetype)
rm -rf "$work"

/usr/bin/python3 make_far_cell.py
rm -f ./*.fods
