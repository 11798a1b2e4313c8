# Writes the LibreOffice flat-XML sources of the workbooks (see make_workbooks.sh).
import sys
HEAD='''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
'''
TAIL='</office:spreadsheet></office:body></office:document>\n'
def cell(v):
    if isinstance(v,tuple):  # (formula, shown value)
        f,val=v
        if isinstance(val,str):
            return f'<table:table-cell table:formula="of:{f}" office:value-type="string" office:string-value="{val}"><text:p>{val}</text:p></table:table-cell>'
        return f'<table:table-cell table:formula="of:{f}" office:value-type="float" office:value="{val!r}"><text:p>{val}</text:p></table:table-cell>'
    if v is None: return '<table:table-cell/>'
    if isinstance(v,(int,float)):
        return f'<table:table-cell office:value-type="float" office:value="{v!r}"><text:p>{v}</text:p></table:table-cell>'
    return f'<table:table-cell office:value-type="string"><text:p>{v}</text:p></table:table-cell>'
HEADINGS=["Name","Maker","Type","Pmax","Uoc","Isc","Umpp","Impp","NOCT","Value 10","Value 11","Value 12","Value 13","Cells","Value 15","Weight","Length","Note"]
def table(name,rows,extra=''):
    out=f'<table:table table:name="{name}">'+extra
    for r in rows:
        out+='<table:table-row>'+''.join(cell(c) for c in r)+'</table:table-row>'
    return out+'</table:table>\n'
def module(name,**over):
    r=[name,"Sunmaker","M250",250,37.5,8.9,30.2,8.28,45,4.5,-0.12,-0.43,0.5,60,None,None,None,None]
    for k,v in over.items(): r[int(k[1:])-1]=v
    return r
def write(path,body):
    open(path,'w').write(HEAD+body+TAIL)

# Formula cells as LibreOffice stores them (with their computed values), and a number whose
# shortest exact form is longer than what a spreadsheet shows.
write('formulas.fods', table('Module',[HEADINGS,
  module("Mono 250", v13=0.30000000000000004),
  module("Formula Impp", v8=("ROUND([.D3]/[.G3];2)",8.28)),
  module("Mono 300", v3=("CONCATENATE(&quot;M&quot;;&quot;300&quot;)","M300"), v13=("0.1+0.2",0.30000000000000004)),
]))
CHART='''<table:shapes><draw:frame draw:z-index="0" svg:width="8cm" svg:height="6cm" svg:x="1cm" svg:y="2cm"><draw:object draw:notify-on-update-of-ranges="Chart.A1:Chart.B3"><office:document office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.chart"><office:body><office:chart><chart:chart chart:class="chart:bar" svg:width="8cm" svg:height="6cm"><chart:plot-area table:cell-range-address="Chart.A1:Chart.B3"><chart:axis chart:dimension="x" chart:name="primary-x"/><chart:axis chart:dimension="y" chart:name="primary-y"/><chart:series chart:values-cell-range-address="Chart.B1:Chart.B3" chart:class="chart:bar"/></chart:plot-area></chart:chart></office:chart></office:body></office:document></draw:object></draw:frame></table:shapes>'''
write('chart_on_sheet2.fods', table('Module',[HEADINGS,module("Mono 250")]) + table('Chart',[["a",1],["b",2],["c",3]],CHART))
write('empty_string.fods', table('Module',[HEADINGS,module("Mono 250", v3='')]).replace('<table:table-cell office:value-type="string"><text:p></text:p></table:table-cell>','<table:table-cell office:value-type="string" office:string-value=""><text:p/></table:table-cell>'))
write('long_text.fods', table('Module',[HEADINGS,module("Mono 250", v18="Datenblatt " + "x"*20000)]))
