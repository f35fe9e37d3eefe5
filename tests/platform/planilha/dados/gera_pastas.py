#!/usr/bin/env python3
"""Writes the three workbooks the reader tests open: the same cells as .xlsx, .xls and .csv.

Run from this folder with Debian's python3-openpyxl and python3-xlwt; the files are kept in the
repository, so the tests do not need either.
"""
import datetime

import openpyxl
import xlwt

CABECALHO = ["Código", "Descrição", "Valor", "Data", "Fração"]
LINHAS = [
    ["007", "Ação e Açúcar", 1234.5, datetime.date(2024, 12, 31), 0.5],
    ["105", "São Paulo", -7, datetime.date(2000, 2, 29), 0.1 + 0.2],
    ["200", "Rua A; nº 5", 0, None, None],
]

# .xlsx: a second sheet in front of the data, which is saved as the active one.
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Notas"
ws["A1"] = "não é esta"
dados = wb.create_sheet("Dados")
dados.append(CABECALHO)
for linha in LINHAS:
    dados.append(linha)
for celula in dados["D"][1:]:
    celula.number_format = "DD/MM/YYYY"
wb.active = 1
wb.save("pasta.xlsx")

# .xls: the data on the first sheet (the reader opens .xls files on their first sheet).
livro = xlwt.Workbook(encoding="utf-8")
folha = livro.add_sheet("Dados")
data = xlwt.easyxf(num_format_str="DD/MM/YYYY")
for c, t in enumerate(CABECALHO):
    folha.write(0, c, t)
for l, linha in enumerate(LINHAS, start=1):
    for c, v in enumerate(linha):
        if v is None:
            continue
        if isinstance(v, datetime.date):
            folha.write(l, c, v, data)
        else:
            folha.write(l, c, v)
livro.save("pasta.xls")

# .csv as a pt-BR spreadsheet program saves it: ";" separated, Windows-1252, CRLF.
def campo(v):
    if v is None:
        return ""
    if isinstance(v, datetime.date):
        return v.strftime("%d/%m/%Y")
    if isinstance(v, float):
        return ("%.15g" % v).replace(".", ",")
    t = str(v)
    return '"' + t.replace('"', '""') + '"' if ";" in t or '"' in t else t

with open("pasta.csv", "wb") as f:
    for linha in [CABECALHO] + LINHAS:
        f.write((";".join(campo(v) for v in linha) + "\r\n").encode("cp1252"))
