#!/usr/bin/python3
# Remakes the spreadsheet files of the import tests as other programs write them: a book in
# LibreOffice's flat format, saved by LibreOffice Calc as .xls, .xlsx and CSV (UTF-8 and the
# Korean code page 949); the same book written by openpyxl (formulas without stored results);
# a CSV with a byte-order mark and CR LF as Python's csv module writes it; and a long .xls.
# Needs soffice (libreoffice-calc-nogui) and python3-openpyxl; neither is a build dependency.
import csv, datetime, os, shutil, subprocess, tempfile
from xml.sax.saxutils import escape, quoteattr

import openpyxl

HEAD = ["이름", "직위", "휴대폰", "메일", "집전화", "회사전화", "팩스", "회사", "부서", "생일",
        "우편번호", "집주소", "회사우편번호", "회사주소"]


def S(v):
    return ("s", v)


ROWS = [
    [S("홍길동"), S("과장"), S("010-1234-5678"), S("hong@example.com"), None, S("02-555-1234"),
     None, S("Acme, Inc."), S("영업부"), ("d", "1985-03-15"), S("04524"),
     S("서울시 중구\n세종대로 110"), None, None],
    [S('Kim "KJ" Jin'), S("Manager"), S("+82-10-2222-3333"), S("kj@example.com"), None, None,
     None, S('Quote "Co"'), S(""), ("d", "1990-12-01"), None, S("London"), None, None],
    [("f", 'of:=CONCATENATE("이";"순신")', "이순신", '=CONCATENATE("이","순신")'), S(""), None,
     None, None, None, None, None, None, None, None, None, None, ("fn", "of:=1+1", "2", "=1+1")],
    [S("박영희"), None, None, None, None, None, None, None, None, ("n", "1234.5"), None, None,
     None, None],
]


def fods_cell(c):
    if c is None:
        return "<table:table-cell/>"
    k = c[0]
    if k == "s":
        ps = "".join("<text:p>%s</text:p>" % escape(p) for p in c[1].split("\n")) if c[1] \
            else "<text:p/>"
        return '<table:table-cell office:value-type="string">%s</table:table-cell>' % ps
    if k == "d":
        return ('<table:table-cell table:style-name="ce1" office:value-type="date" '
                'office:date-value="%s"><text:p>%s</text:p></table:table-cell>' % (c[1], c[1]))
    if k == "n":
        return ('<table:table-cell office:value-type="float" office:value="%s"><text:p>%s'
                '</text:p></table:table-cell>' % (c[1], c[1]))
    # No stored result: Calc works it out when it loads the book, and saves what it shows.
    return '<table:table-cell table:formula=%s/>' % quoteattr(c[1])


def write_fods(path, rows):
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document '
           'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
           'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
           'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
           'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
           '<office:automatic-styles><number:date-style style:name="N1">'
           '<number:year number:style="long"/><number:text>-</number:text>'
           '<number:month number:style="long"/><number:text>-</number:text>'
           '<number:day number:style="long"/></number:date-style><style:style '
           'style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>'
           '</office:automatic-styles><office:body><office:spreadsheet>'
           '<table:table table:name="주소록">']
    for r in rows:
        out.append("<table:table-row>" + "".join(fods_cell(c) for c in r) + "</table:table-row>")
    out.append("</table:table></office:spreadsheet></office:body></office:document>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def soffice(src, target, outdir):
    env = dict(os.environ, HOME=tempfile.mkdtemp())
    subprocess.run(["soffice", "--headless", "--convert-to", target, "--outdir", outdir, src],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    work = tempfile.mkdtemp()
    book = os.path.join(work, "book.fods")
    write_fods(book, [[S(h) for h in HEAD]] + ROWS)
    soffice(book, "xls:MS Excel 97", here)
    soffice(book, "xlsx:Calc MS Excel 2007 XML", here)
    soffice(book, "csv:Text - txt - csv (StarCalc):44,34,76,1", here)
    os.rename(os.path.join(here, "book.csv"), os.path.join(here, "book_utf8.csv"))
    soffice(book, "csv:Text - txt - csv (StarCalc):44,34,62,1", here)  # 62: code page 949
    os.rename(os.path.join(here, "book.csv"), os.path.join(here, "book_cp949.csv"))

    # openpyxl: inline strings, a custom date format, formulas without stored results.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "주소록"
    ws.append(HEAD)
    for r in ROWS:
        values = []
        for c in r:
            if c is None or (c[0] == "s" and c[1] == ""):
                values.append(None)
            elif c[0] == "d":
                values.append(datetime.date.fromisoformat(c[1]))
            elif c[0] == "n":
                values.append(float(c[1]))
            elif c[0] in ("f", "fn"):
                values.append(c[3])
            else:
                values.append(c[1])
        ws.append(values)
    for row in ws.iter_rows(min_row=2, min_col=10, max_col=10):
        for c in row:
            if isinstance(c.value, datetime.date):
                c.number_format = "yyyy-mm-dd"
    wb.save(os.path.join(here, "book_openpyxl.xlsx"))

    # Python's csv module as Excel's "CSV UTF-8": a byte-order mark, CR LF, quotes as needed.
    with open(os.path.join(here, "book_bom.csv"), "w", newline="", encoding="utf-8-sig") as f:
        w = csv.writer(f)
        w.writerow(HEAD)
        for r in ROWS:
            w.writerow(["" if c is None else c[2] if c[0] in ("f", "fn") else c[1] for c in r])

    # A long book with empty text cells and Korean and ASCII strings, so the shared strings
    # run over many records.
    fam, giv = "김이박최정강조윤장임", ["민준", "서연", "도윤", "지우", "하준", "서윤", "은우", "지민"]
    long_csv = os.path.join(work, "long.csv")
    with open(long_csv, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, quoting=csv.QUOTE_ALL)
        w.writerow(["이름", "직위", "휴대폰"])
        for i in range(1, 2001):
            name = fam[i % 10] + giv[i % 8] + str(i) if i % 5 else "user%d" % i
            w.writerow([name, "사원" if i % 3 else "", "010-%04d-%04d" % (i // 100, i)])
    env = dict(os.environ, HOME=tempfile.mkdtemp())
    subprocess.run(["soffice", "--headless", "--infilter=CSV:44,34,76,1,,0,true,true",
                    "--convert-to", "xls:MS Excel 97", "--outdir", here, long_csv], check=True,
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(work)


main()
