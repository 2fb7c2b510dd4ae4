# Writes the workbook a user would bring, with openpyxl: a cover sheet without a table,
# the clients' sheet (phones typed as text with their zeros, one typed as a number,
# amounts as numbers, due dates as dates, a formula, a merged plan over two rows),
# and a third sheet. With "1904" the workbook counts dates from 1904.
import datetime
import sys

import openpyxl

livro = openpyxl.Workbook()
if len(sys.argv) > 2 and sys.argv[2] == "1904":
    livro.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
capa = livro.active
capa.title = "Capa"
capa["B2"] = None

aba = livro.create_sheet("Clientes ativos")
aba.append(["Nome", "Telefone", "Plano", "Valor", "Vencimento", "Observações", "Dobro"])
aba.append(["Ana Júlia", "044 99999-0001", "Básico", 40.5, datetime.date(2026, 12, 31), "ção", "=D2*2"])
aba.append(["Bruno", 44988880002, "", 1234.56, datetime.date(2025, 4, 15), "", "=D3*2"])
aba.append(["Cíntia", "", "", "R$ 35,00", "15/05/2025", "00123", ""])
aba.merge_cells("C2:C3")
for linha in range(2, 4):
    aba.cell(row=linha, column=5).number_format = "dd/mm/yyyy"

outra = livro.create_sheet("Planos")
outra.append(["Nome", "Valor"])
outra.append(["Premium", 60])
livro.save(sys.argv[1])
