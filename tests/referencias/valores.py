#!/usr/bin/env python3
"""Amounts derived from amounts (per 30 days, per screen, by a percentage, from the credits'
average cost, report averages and margins, sums of monthly equivalents) by decimal
arithmetic: the reference for tests/casos/valores.json, which the C++ rules and the page
helpers both run.

  valores.py            checks every row of the table against decimal arithmetic
  valores.py --gerar    writes the table again: rows where binary floating point lands on
                        the wrong side of half a centavo, and a spread of others
"""
import json
import math
import sys
from decimal import ROUND_FLOOR, ROUND_HALF_UP, Decimal, getcontext
from pathlib import Path

getcontext().prec = 60
TABELA = Path(__file__).resolve().parent.parent / "casos" / "valores.json"
CENTAVO = Decimal("0.01")


def dec(x) -> Decimal:
    # The decimal a number prints as: what the user typed, not its binary neighbour.
    return Decimal(repr(float(x))) if not isinstance(x, int) else Decimal(x)


def meio_para_cima(x: Decimal) -> Decimal:
    # Halves towards +∞, as arredondar and the fines round (−0,025 is −0,02).
    return (x + Decimal("0.5")).to_integral_value(ROUND_FLOOR)


def centavos(x: Decimal) -> str:
    return str((meio_para_cima(x * 100) / 100).quantize(CENTAVO))


def qtd_do_ciclo(q):
    return max(dec(q if q not in (None, 0) else 1), Decimal(1))


def mensal(valor, tipo, qtd) -> Decimal:
    v = dec(valor) / qtd_do_ciclo(qtd)
    return v * 30 if tipo == "dias" else v


# Each table: how its expected columns follow from its leading ones.
REGRAS = {
    "mensal": lambda v, tipo, q: [centavos(mensal(v, tipo, q))],
    "telas": lambda v, telas: [centavos(dec(v) * telas)],
    "percentual": lambda atual, pct: [centavos(max(Decimal(0), dec(atual) * (100 + dec(pct)) / 100))],
    "creditos": lambda pago, comprados, usados: [centavos(dec(pago) / comprados),
                                                 centavos(dec(pago) * usados / comprados)],
    "media": lambda valores: [centavos(sum(map(dec, valores), Decimal(0))),
                              centavos(sum(map(dec, valores), Decimal(0)) / len(valores))],
    "margem": lambda receita, custo: [str(meio_para_cima((dec(receita) - dec(custo)) * 100 / dec(receita)))],
    "soma_mensal": lambda linhas: [centavos(sum((mensal(v, t, q) for v, c, t, q in linhas), Decimal(0))),
                                   centavos(sum((mensal(dec(v) - dec(c), t, q) for v, c, t, q in linhas),
                                                Decimal(0)))],
}

DESCRICAO = {
    "_": "Derived amounts by decimal arithmetic, each rounded once to centavos, halves up; written by "
         "tests/referencias/valores.py. Amounts are the decimals they print as.",
    "mensal": "valor, ciclo_tipo, ciclo_qtd, then the price per 30 days",
    "telas": "valor of one screen, screens, then the fee",
    "percentual": "current fee, percentage (+10 raises 10 %), then the new fee (never below 0)",
    "creditos": "paid for the credits bought, credits bought, credits used, then the average cost and the cost of those used",
    "media": "the payments' amounts, then their sum and their average",
    "margem": "revenue, cost, then the margin in whole percent",
    "soma_mensal": "active clients [valor, custo, ciclo_tipo, ciclo_qtd], then the recurring revenue and profit per 30 days",
}


def binario_erra(valor_double: float, esperado: str) -> bool:
    # What the double figure shows once rounded half away from zero at display.
    mostrado = Decimal(valor_double).quantize(CENTAVO, ROUND_HALF_UP)
    return mostrado != Decimal(esperado)


def gerar():
    t = {k: [] for k in REGRAS}
    for c in range(5, 20001, 10):  # amounts ending in 5 centavos: where halves happen
        v = c / 100
        for tipo, q in (("mensal", 2), ("mensal", 4), ("mensal", 8), ("dias", 4), ("dias", 20), ("mensal", 3),
                        ("dias", 7), ("dias", 45)):
            e = REGRAS["mensal"](v, tipo, q)
            dbl = v * 30 / q if tipo == "dias" else v / q
            if binario_erra(dbl, e[0]) or c % 1990 == 5:
                t["mensal"].append([v, tipo, q] + e)
        for pct in (10, 5, -5, 2.5, 12.5, 33.3):
            e = REGRAS["percentual"](v, pct)
            if binario_erra(v * (100 + pct) / 100, e[0]) or c % 4990 == 5:
                t["percentual"].append([v, pct] + e)
    t["mensal"] += [[90, "mensal", 3, "30.00"], [10, "dias", 7, "42.86"], [10, "dias", 15, "20.00"],
                    [50, "mensal", None, "50.00"], [50, "mensal", 0, "50.00"], [60, "mensal", 0.5, "60.00"],
                    [45, "mensal", 1.5, "30.00"], [35.05, "mensal", 2, "17.53"], [0.01, "dias", 3650, "0.00"],
                    [1000000, "dias", 1, "30000000.00"], [-10, "mensal", 4, "-2.50"], [-0.05, "mensal", 2, "-0.02"]]
    for v in (10.333, 35, 0.1, 19.9, 12.5, 49.99, 0.005, 1.115, 10.0049, 999999.99):
        for telas in (1, 2, 3, 7, 99):
            t["telas"].append([v, telas] + REGRAS["telas"](v, telas))
    t["percentual"] += [[35.05, 10, "38.56"], [100, -100, "0.00"], [100, -150, "0.00"], [0, 10, "0.00"],
                        [0.01, 50, "0.02"], [10, 0.0001, "10.00"]]
    for pago, comprados, usados in ((100, 3, 3), (100, 3, 1), (10, 6, 4), (59.9, 7, 7), (1000, 30, 11),
                                    (0.05, 2, 1), (250.5, 100, 37), (99.99, 9, 5), (1, 8, 3)):
        t["creditos"].append([pago, comprados, usados] + REGRAS["creditos"](pago, comprados, usados))
    for valores in ([0.1, 0.2], [35.05, 35.05, 35.05], [10, 10, 10.01], [0.01, 0.02], [19.9] * 7,
                    [0.1] * 10, [1.005], [33.33, 33.33, 33.34, 0.005], [-10, 25.5]):
        t["media"].append([valores] + REGRAS["media"](valores))
    for receita, custo in ((100, 33.5), (200, 101), (3, 1), (10, 10.05), (7, 0), (100, 150.5), (0.3, 0.1)):
        t["margem"].append([receita, custo] + REGRAS["margem"](receita, custo))
    for linhas in ([[30, 10, "mensal", 1], [90, 30, "mensal", 3], [10, 5, "dias", 7]],
                   [[35.05, 20, "mensal", 2]] * 3,
                   [[10, 3, "dias", 7], [10, 3, "dias", 11], [10, 3, "dias", 13], [10, 3, "mensal", 9]],
                   [[0.05, 0.04, "mensal", 2], [0.05, 0.04, "mensal", 2]],
                   [[19.9, 25, "mensal", 1], [100, 0, "dias", 45]]):
        t["soma_mensal"].append([linhas] + REGRAS["soma_mensal"](linhas))
    # Keep the table small: the first rows where binary goes wrong, then every n-th.
    for k in ("mensal", "percentual"):
        passo = max(1, len(t[k]) // 300)
        t[k] = t[k][:30] + t[k][30::passo]
    partes = [f'"_": {json.dumps(DESCRICAO["_"], ensure_ascii=False)}']
    for k, linhas in t.items():
        corpo = ",\n".join("  " + json.dumps(l, ensure_ascii=False) for l in linhas)
        partes.append(f'"{k}_": {json.dumps(DESCRICAO[k], ensure_ascii=False)},\n"{k}": [\n{corpo}\n]')
    TABELA.write_text("{\n" + ",\n".join(partes) + "\n}\n")
    print(", ".join(f"{k}: {len(v)}" for k, v in t.items()), "linhas em", TABELA)


def conferir():
    tabela = json.loads(TABELA.read_text())
    erros = 0
    for k, regra in REGRAS.items():
        linhas = tabela.get(k, [])
        if not linhas:
            print("tabela vazia:", k)
            erros += 1
        for l in linhas:
            n = len(l) - len(regra(*l[:regra.__code__.co_argcount]))
            if regra(*l[:n]) != l[n:]:
                print(f"{k}: diverge da aritmética decimal:", l, "→", regra(*l[:n]))
                erros += 1
    return 1 if erros else 0


if __name__ == "__main__":
    if "--gerar" in sys.argv:
        gerar()
    else:
        sys.exit(conferir())
