#!/usr/bin/env python3
"""Phones as people type them, the reference for tests/casos/telefones.json (which the
C++ rules must match row by row): Debian's python3-phonenumbers.

  telefones.py            checks every row of the table against the library; a row where
                          we answer otherwise carries the reason as its fourth column
  telefones.py --gerar    writes the table again from the library's answers and NOSSOS
"""
import json
import random
import sys
from pathlib import Path

import phonenumbers

TABELA = Path(__file__).resolve().parent.parent / "casos" / "telefones.json"

# Where we answer otherwise than the library, on purpose: form → (WhatsApp number, valid, why).
NOSSOS = {
    "9999-0000": ("99990000", False, "sem DDD: os dígitos vão ao WhatsApp como digitados (o comportamento de sempre)"),
    "3222-4444": ("32224444", False, "sem DDD: os dígitos vão ao WhatsApp como digitados (o comportamento de sempre)"),
    "99999-0000": ("999990000", False, "sem DDD: os dígitos vão ao WhatsApp como digitados (o comportamento de sempre)"),
    "0055 11 91234 5678": ("5511912345678", True,
                           "00 e 55 lidos como o código do Brasil; a biblioteca lê 55 como operadora e 1 como país"),
    "00 55 11 91234 5678": ("5511912345678", True,
                            "00 e 55 lidos como o código do Brasil; a biblioteca lê 55 como operadora e 1 como país"),
    "00 1 650 253 0000": ("16502530000", True,
                          "00 seguido do país, como se disca fora do Brasil; a biblioteca só aceita 00 com operadora"),
    "00 44 20 7946 0958": ("442079460958", True,
                           "00 seguido do país, como se disca fora do Brasil; a biblioteca só aceita 00 com operadora"),
    "+1 234 567 8901": ("12345678901", True, "estrangeiro: só o comprimento é conferido, não o plano do país"),
    "(30) 3804-6307": ("", False, "escrito com o DDD 30, que não existe; a biblioteca lê os dígitos como um 30XX"),
}

DDDS = [11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24, 27, 28, 31, 32, 33, 34, 35, 37, 38, 41, 42, 43, 44,
        45, 46, 47, 48, 49, 51, 53, 54, 55, 61, 62, 63, 64, 65, 66, 67, 68, 69, 71, 73, 74, 75, 77, 79, 81,
        82, 83, 84, 85, 86, 87, 88, 89, 91, 92, 93, 94, 95, 96, 97, 98, 99]
SEM_DDD = [20, 23, 25, 26, 29, 30, 36, 39, 50, 52, 56, 57, 58, 59, 60, 70, 72, 76, 78, 80, 90]

FORMAS_CELULAR = [
    "({d}) {a}-{b}", "{d}{a}{b}", "{d} {a} {b}", "+55 {d} {a}-{b}", "+55 ({d}) {a}-{b}", "55{d}{a}{b}",
    "0{d} {a}-{b}", "0 15 {d} {a}-{b}", "0xx{d} {a}-{b}", "({d}) {a}\u2013{b}", "({d})\u00a0{a}-{b}",
    "+55 0{d} {a}-{b}", "tel:+55-{d}-{a}-{b}", "00 21 55 {d} {a} {b}", "0021 55 {d} {a}{b}", "{d}.{a}.{b}",
    "(0{d}) {a}-{b}", "+55\u00a0{d}\u00a0{a}\u2011{b}", "({d}) {a} - {b}", "tel: ({d}) {a}-{b}",
]


def celular(sorteio):
    return "9" + str(sorteio.randint(1000, 9999)), str(sorteio.randint(0, 9999)).zfill(4)


def fixo(sorteio, primeiro):
    return str(primeiro) + str(sorteio.randint(0, 999)).zfill(3), str(sorteio.randint(0, 9999)).zfill(4)


def formas():
    sorteio = random.Random(39)
    r = []
    for i, ddd in enumerate(DDDS):
        d = str(ddd)
        a, b = celular(sorteio)
        r.append(FORMAS_CELULAR[i % len(FORMAS_CELULAR)].format(d=d, a=a, b=b))
        r.append(FORMAS_CELULAR[(i + 7) % len(FORMAS_CELULAR)].format(d=d, a=a, b=b))
        a, b = fixo(sorteio, 2 + i % 4)
        r.append(FORMAS_CELULAR[(i + 3) % len(FORMAS_CELULAR)].format(d=d, a=a, b=b))
        # An old mobile without its 9, a landline starting with 0 or 1, 11 digits not starting with 9.
        a, b = fixo(sorteio, [6, 8, 9][i % 3])
        r.append(FORMAS_CELULAR[(i + 5) % len(FORMAS_CELULAR)].format(d=d, a=a, b=b))
        if i % 2 == 0:
            a, b = fixo(sorteio, i % 2)
            r.append("({d}) {a}-{b}".format(d=d, a=a, b=b))
            r.append("({d}) {a}{x}-{b}".format(d=d, a=a, b=b, x=sorteio.randint(1, 8)))
    for i, ddd in enumerate(SEM_DDD):
        a, b = celular(sorteio)
        r.append(FORMAS_CELULAR[i % len(FORMAS_CELULAR)].format(d=str(ddd), a=a, b=b))
        a, b = fixo(sorteio, 3)
        r.append("({d}) {a}-{b}".format(d=str(ddd), a=a, b=b))
    r += [
        "(23) 95109-5875", "(49) 9585-2589", "11111111111", "(11) 91234-567", "(94) 97681\u20137065",
        "+55 094 97681-7065", "00 21 55 94 97681 7065", "tel:+55-94-97681-7065", "+55 4004 2672",
        "0800 123 4567", "0800 723 0123", "0300 789 1000", "0500 123 4567", "0900 123 4567", "4004-2672",
        "4003 1234", "3003-1234", "30031234", "+1 650 253 0000", "0021 1 650 253 0000", "0014 1 650 253 0000",
        "+1 415 555 0100", "+44 20 7946 0958", "0023 44 20 7946 0958", "+351 21 123 4567", "+54 9 11 1234-5678",
        "+34 612 34 56 78", "+49 30 123456", "+44 1234", "+598 2 123 4567", "+39 06 1234 5678", "(44) 7999-0000",
        "(11) 5123-4567", "(11) 6123-4567", "(21) 2555-1234", "021 99999-1234", "0xx11 98765-0000",
        "0XX21 2555-1234", "0 15 11 91234-5678", "011912345678", "0 21 3222-4444", "+55 21 9999", "+1 23",
        "ramal 21", "449999900001234", "(02) 1999-9123", "0 21 9999", "(44) 99999-0000", "(44) 3999-0000",
        "44999990000", "5544999990000", "554439990000", "(55) 99999-0000", "+55 (55) 99999-0000",
        "(11) 99999\u00a09999", "(61) 3333\u20133333", "TEL:61 3333-3333", "(11) 90000-0000", "(11) 2000-0000",
    ]
    r += list(NOSSOS)
    vistos, unicas = set(), []
    for f in r:
        if f not in vistos:
            vistos.add(f)
            unicas.append(f)
    return unicas


def da_biblioteca(forma):
    """(WhatsApp number, valid): a valid mobile, landline or foreign number as country
    code + number; nothing for service numbers and for what the library finds invalid."""
    try:
        n = phonenumbers.parse(forma, "BR")
    except phonenumbers.NumberParseException:
        return "", False
    if not phonenumbers.is_valid_number(n):
        return "", False
    tipo = phonenumbers.number_type(n)
    servico = n.country_code == 55 and tipo not in (
        phonenumbers.PhoneNumberType.MOBILE, phonenumbers.PhoneNumberType.FIXED_LINE,
        phonenumbers.PhoneNumberType.FIXED_LINE_OR_MOBILE)
    e164 = phonenumbers.format_number(n, phonenumbers.PhoneNumberFormat.E164).lstrip("+")
    return ("" if servico else e164), True


def gerar():
    linhas = []
    for f in formas():
        if f in NOSSOS:
            w, v, porque = NOSSOS[f]
            linhas.append([f, w, v, porque])
        else:
            w, v = da_biblioteca(f)
            linhas.append([f, w, v])
    texto = ",\n".join(json.dumps(l, ensure_ascii=True) for l in linhas)
    TABELA.write_text('{\n"_": "phone as typed, the number WhatsApp gets (empty: none), whether it can exist; a fourth '
                      'column says why we answer otherwise than the phone-number library; written by '
                      'tests/referencias/telefones.py",\n"casos": [\n' + texto + "\n]}\n")
    print(f"{len(linhas)} linhas em {TABELA}")


def conferir():
    casos = json.loads(TABELA.read_text())["casos"]
    if not casos:
        print("tabela vazia")
        return 1
    erros = 0
    for c in casos:
        if len(c) > 3:
            if not c[3].strip():
                print("divergência sem motivo:", c)
                erros += 1
            continue
        if da_biblioteca(c[0]) != (c[1], c[2]):
            print("diverge da biblioteca:", c, "→", da_biblioteca(c[0]))
            erros += 1
    return 1 if erros else 0


if __name__ == "__main__":
    if "--gerar" in sys.argv:
        gerar()
    else:
        sys.exit(conferir())
