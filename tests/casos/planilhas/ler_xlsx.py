# Reads a workbook with openpyxl, an independent reader, and prints what a test checks
# as JSON: each sheet's name, frozen cell, filter, column widths and every cell with
# its type, number format, boldness, formula and last calculated value.
import datetime
import json
import sys

import openpyxl


def valor(v):
    if isinstance(v, datetime.datetime):
        return v.strftime("%Y-%m-%d %H:%M:%S")
    return v


def main(caminho):
    livro = openpyxl.load_workbook(caminho)
    valores = openpyxl.load_workbook(caminho, data_only=True)
    abas = []
    for aba in livro.worksheets:
        calculada = valores[aba.title]
        celulas = []
        for linha in aba.iter_rows():
            for c in linha:
                if c.value is None:
                    continue
                celulas.append({
                    "ref": c.coordinate,
                    "tipo": c.data_type,
                    "valor": valor(c.value),
                    "calculado": valor(calculada[c.coordinate].value),
                    "formato": c.number_format,
                    "negrito": bool(c.font and c.font.b),
                })
        larguras = {k: d.width for k, d in aba.column_dimensions.items() if d.width}
        abas.append({
            "nome": aba.title,
            "congelado": aba.freeze_panes,
            "filtro": aba.auto_filter.ref,
            "larguras": larguras,
            "celulas": celulas,
        })
    print(json.dumps({"abas": abas, "sistema_1904": livro.epoch.year == 1904}, ensure_ascii=False))


main(sys.argv[1])
