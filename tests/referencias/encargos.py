#!/usr/bin/env python3
"""Fine and interest of an overdue fee by decimal arithmetic, the reference for
tests/casos/encargos.json (which the C++ rules must match row by row).

  encargos.py            checks every row of the table against decimal arithmetic
  encargos.py --gerar    writes the table again: the rows where binary floating point
                         lands on the wrong side of half a centavo, and a spread of others
"""
import json
import sys
from decimal import ROUND_HALF_UP, Decimal
from pathlib import Path

TABELA = Path(__file__).resolve().parent.parent / "casos" / "encargos.json"
CENTAVO = Decimal("0.01")


def esperado(valor: str, multa: str, juros: str, dias: int):
    v = Decimal(valor)
    m = (v * Decimal(multa) / 100).quantize(CENTAVO, ROUND_HALF_UP)
    j = (v * Decimal(juros) / 100 * dias / 30).quantize(CENTAVO, ROUND_HALF_UP)
    return [str(m), str(j), str(v + m + j)]


def em_ponto_flutuante(valor: str, multa: str, juros: str, dias: int):
    # What a double computation with rounding at the end gives.
    def arred(x):
        import math
        v = (x + 2.220446049250313e-16) * 100
        r = math.floor(v)
        return (r + (1 if v - r >= 0.5 else 0)) / 100
    v = float(valor)
    m = arred(v * float(multa) / 100)
    j = arred(v * float(juros) / 100 * dias / 30)
    return [m, j, arred(arred(v) + m + j)]


def gerar():
    linhas = []
    taxas = [("2", "1"), ("1,5", "0,5"), ("2", "0,33"), ("0,5", "1"), ("1", "0,25")]
    for centavos in range(100, 300001, 25):
        if centavos % 50 == 0:
            continue  # only amounts ending in ,25 or ,75
        valor = f"{centavos // 100}.{centavos % 100:02d}"
        for multa, juros in taxas:
            for dias in (1, 3, 7, 15, 29, 30, 45, 61):
                m, j = multa.replace(",", "."), juros.replace(",", ".")
                ref = [float(x) for x in esperado(valor, m, j, dias)]
                if ref != em_ponto_flutuante(valor, m, j, dias) or (centavos % 997 == 0 and dias in (1, 30)):
                    linhas.append([valor, multa, juros, dias] + esperado(valor, m, j, dias))
    # Keep the table small: every n-th of the differing rows, always the first ones.
    passo = max(1, len(linhas) // 400)
    linhas = linhas[:40] + linhas[40::passo]
    texto = ",\n".join(json.dumps(l, ensure_ascii=False) for l in linhas)
    TABELA.write_text('{\n"_": "valor, multa %, juros % a month, days late (no tolerance), then fine, '
                      'interest and total by decimal arithmetic, halves up; written by tests/referencias/encargos.py",\n'
                      '"casos": [\n' + texto + "\n]}\n")
    print(f"{len(linhas)} linhas em {TABELA}")


def conferir():
    casos = json.loads(TABELA.read_text())["casos"]
    erros = [c for c in casos
             if esperado(c[0], c[1].replace(",", "."), c[2].replace(",", "."), c[3]) != c[4:]]
    for c in erros:
        print("diverge da aritmética decimal:", c)
    if not casos:
        print("tabela vazia")
        return 1
    return 1 if erros else 0


if __name__ == "__main__":
    if "--gerar" in sys.argv:
        gerar()
    else:
        sys.exit(conferir())
