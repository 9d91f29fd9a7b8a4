#!/usr/bin/python3
"""Writes a spreadsheet from a small text description, as .xls (xlwt) or .xlsx (XlsxWriter).

    write_sheet.py DESCRIPTION OUTPUT

The format follows the output's extension. The description is UTF-8 text, one directive a line:

    sheet NAME            starts a worksheet
    row CELL<TAB>CELL...  the next row; an empty field writes no cell
    skip N                leaves N rows without cells
    merge R1 C1 R2 C2 CELL  a merged range (zero-based rows and columns) holding CELL
    goods N               N generated goods rows (code, name, model, unit, price, bar code, category)
    inline                (.xlsx only) strings are written inline instead of shared
    # ...                 a comment

A cell is TYPE:VALUE with TYPE s (text), n (number), b (boolean 1/0), d (date yyyy-mm-dd),
t (date and time yyyy-mm-dd hh:mm:ss), f (formula FORMULA=CACHED), r (text of two runs, the
second bold, split at ~) or x (text repeated: COUNT*TEXT).
"""
import datetime
import sys


def parse_cell(text):
    kind, _, value = text.partition(':')
    return kind, value


def goods_rows(count):
    units = ['个', '支', '盒', '箱', '台', '件', '套', '本', '张', '把']
    for i in range(1, count + 1):
        yield [('s', 'G%06d' % i), ('s', '商品%d' % i), ('s', '型号-%d' % (i % 97)),
               ('s', units[i % len(units)]), ('n', '%g' % (i * 0.25)),
               ('s', '69%011d' % i), ('s', '类别%d' % (i % 5))]


def read_description(path):
    sheets = []
    inline = False
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            word, _, rest = line.partition(' ')
            if word == 'sheet':
                sheets.append({'name': rest, 'rows': [], 'merges': []})
            elif word == 'row':
                sheets[-1]['rows'].append([parse_cell(c) if c else None for c in rest.split('\t')])
            elif word == 'skip':
                sheets[-1]['rows'].extend([[]] * int(rest))
            elif word == 'merge':
                r1, c1, r2, c2, cell = rest.split(' ', 4)
                sheets[-1]['merges'].append((int(r1), int(c1), int(r2), int(c2), parse_cell(cell)))
            elif word == 'goods':
                sheets[-1]['rows'].extend(goods_rows(int(rest)))
            elif word == 'inline':
                inline = True
            else:
                raise SystemExit('unknown directive: ' + line)
    return sheets, inline


def write_cells(sheet, ws, write):
    """Hands every cell of a described sheet, then its merged ranges, to a writer."""
    for r, row in enumerate(sheet['rows']):
        for c, cell in enumerate(row):
            if cell:
                write(ws, r, c, cell)
    for r1, c1, r2, c2, cell in sheet['merges']:
        write(ws, r1, c1, cell, (r1, c1, r2, c2))


def write_xls(sheets, out):
    import xlwt
    book = xlwt.Workbook(encoding='utf-8')
    date_style = xlwt.easyxf(num_format_str='YYYY-MM-DD')
    datetime_style = xlwt.easyxf(num_format_str='YYYY-MM-DD HH:MM:SS')
    bold = xlwt.easyxf('font: bold on')

    def write(ws, r, c, cell, merge=None):
        kind, value = cell
        args = None
        if kind == 's':
            args = (value,)
        elif kind == 'n':
            args = (float(value),)
        elif kind == 'b':
            args = (value == '1',)
        elif kind == 'd':
            args = (datetime.datetime.strptime(value, '%Y-%m-%d'), date_style)
        elif kind == 't':
            args = (datetime.datetime.strptime(value, '%Y-%m-%d %H:%M:%S'), datetime_style)
        elif kind == 'f':
            formula, _, _ = value.partition('=')
            args = (xlwt.Formula(formula),)
        elif kind == 'r':
            first, _, second = value.partition('~')
            if merge:
                args = (first + second,)
            else:
                ws.write_rich_text(r, c, [first, (second, bold.font)])
                return
        elif kind == 'x':
            count, _, text = value.partition('*')
            args = (text * int(count),)
        else:
            raise SystemExit('unknown cell type: ' + kind)
        if merge:
            ws.write_merge(merge[0], merge[2], merge[1], merge[3], *args)
        else:
            ws.write(r, c, *args)

    for sheet in sheets:
        write_cells(sheet, book.add_sheet(sheet['name']), write)
    book.save(out)


def write_xlsx(sheets, out, inline):
    import xlsxwriter
    book = xlsxwriter.Workbook(out, {'constant_memory': inline, 'strings_to_numbers': False})
    date_format = book.add_format({'num_format': 'yyyy-mm-dd'})
    datetime_format = book.add_format({'num_format': 'yyyy-mm-dd hh:mm:ss'})
    bold = book.add_format({'bold': True})

    def write(ws, r, c, cell, merge=None):
        kind, value = cell
        if kind == 'r' and not merge:
            first, _, second = value.partition('~')
            ws.write_rich_string(r, c, first, bold, second)
            return
        if merge:
            plain = value.replace('~', '') if kind == 'r' else value
            ws.merge_range(merge[0], merge[1], merge[2], merge[3], plain if kind != 'n' else float(value))
            return
        if kind == 's':
            ws.write_string(r, c, value)
        elif kind == 'n':
            ws.write_number(r, c, float(value))
        elif kind == 'b':
            ws.write_boolean(r, c, value == '1')
        elif kind == 'd':
            ws.write_datetime(r, c, datetime.datetime.strptime(value, '%Y-%m-%d'), date_format)
        elif kind == 't':
            ws.write_datetime(r, c, datetime.datetime.strptime(value, '%Y-%m-%d %H:%M:%S'), datetime_format)
        elif kind == 'f':
            formula, _, cached = value.partition('=')
            ws.write_formula(r, c, '=' + formula, None, float(cached) if cached else 0)
        elif kind == 'x':
            count, _, text = value.partition('*')
            ws.write_string(r, c, text * int(count))
        else:
            raise SystemExit('unknown cell type: ' + kind)

    for sheet in sheets:
        write_cells(sheet, book.add_worksheet(sheet['name']), write)
    book.close()


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    sheets, inline = read_description(sys.argv[1])
    out = sys.argv[2]
    if out.endswith('.xlsx'):
        write_xlsx(sheets, out, inline)
    elif out.endswith('.xls'):
        write_xls(sheets, out)
    else:
        raise SystemExit('output must end in .xls or .xlsx')


if __name__ == '__main__':
    main()
