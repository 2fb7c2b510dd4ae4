#!/usr/bin/env python3
"""Counts the reminders the billing queue hands over in a stretch of mornings, with
today's every-day rule and with the reminder schedule.

    tools/simular_regua.py --vencora build/vencora [--clientes 300] [--dias 90] [--inicio 2026-01-01]

Makes one deterministic business (monthly clients due on every day of the month, all
with phones) and drives two copies of it through `vencora --servidor` with the test
platform: each morning the date is fixed, every client in the queue is reminded (the
copy mode's `registrar_aviso`), and clients pay by their habit — on the due date or a
few days before, some days late, weeks late, or not at all — renewing one month on.
Prints the reminders handed over under each rule. Run by hand only.
"""
import argparse
import datetime as dt
import json
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from medir import Ponte  # noqa: E402


def hábito(r):
    """Days from the due date to the payment; None for a client who stops paying."""
    x = r.random()
    if x < 0.45:
        return r.randint(-3, 0)
    if x < 0.75:
        return r.randint(1, 5)
    if x < 0.92:
        return r.randint(6, 25)
    return None


def criar(vencora, pasta, clientes, inicio):
    documentos = os.path.join(pasta, "docs")
    os.makedirs(documentos, exist_ok=True)
    p = Ponte(vencora, pasta, documentos, inicio)
    p.chamar("salvar_empresa", {"nome": "Revenda"})
    p.fechar()
    r = random.Random(20)
    dia0 = dt.date.fromisoformat(inicio)
    habitos = {}
    with sqlite3.connect(os.path.join(pasta, "vencora.db")) as db:
        for i in range(clientes):
            venc = dia0 + dt.timedelta(days=r.randint(-10, 27))
            cur = db.execute(
                "INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, dia_base) "
                "VALUES (?, '(44) 99999-0000', 35, 10, 'mensal', 1, ?, ?)",
                (f"Cliente {i:03d}", venc.isoformat(), venc.day))
            habitos[cur.lastrowid] = hábito(r)
    return habitos


def simular(vencora, pasta, habitos, dias, inicio, regua):
    documentos = os.path.join(pasta, "docs")
    p = Ponte(vencora, pasta, documentos, inicio)
    chamar = lambda op, a=None: json.loads(p.chamar(op, a))  # noqa: E731
    chamar("gravar_configuracao", {"chave": "whatsapp_modo", "valor": "copiar"})
    chamar("gravar_configuracao", {"chave": "regua_ativa", "valor": "1" if regua else "0"})
    avisos = 0
    dia0 = dt.date.fromisoformat(inicio)
    for n in range(dias):
        hoje = (dia0 + dt.timedelta(days=n)).isoformat()
        chamar("teste_fixar_hoje", {"data": hoje})
        # Payments first (a client who pays in the morning is not reminded that day).
        for id_, k in habitos.items():
            if k is None:
                continue
            c = chamar("buscar_cliente", {"id": id_})
            pagar_em = dt.date.fromisoformat(c["vencimento"]) + dt.timedelta(days=k)
            if pagar_em.isoformat() == hoje:
                prop = chamar("proposta_renovacao", {"id": id_})
                chamar("registrar_renovacao", {"cliente": id_, "valor": 35, "custo": 10, "forma": "pix",
                                               "vencimentoNovo": prop["propostas"]["vencimento"], "data": hoje})
        for id_ in chamar("fila_cobrancas")["fila"]:
            chamar("registrar_aviso", {"id": id_})
            avisos += 1
    p.fechar()
    return avisos


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--vencora", required=True)
    a.add_argument("--clientes", type=int, default=300)
    a.add_argument("--dias", type=int, default=90)
    a.add_argument("--inicio", default="2026-01-01")
    o = a.parse_args()
    with tempfile.TemporaryDirectory() as t:
        base = os.path.join(t, "base")
        os.makedirs(base)
        habitos = criar(o.vencora, base, o.clientes, o.inicio)
        resultado = {}
        for nome, regua in (("todo dia", False), ("régua", True)):
            pasta = os.path.join(t, nome)
            shutil.copytree(base, pasta)
            resultado[nome] = simular(o.vencora, pasta, habitos, o.dias, o.inicio, regua)
    nunca = sum(1 for k in habitos.values() if k is None)
    print(f"{o.clientes} clientes ({nunca} que param de pagar), {o.dias} manhãs:")
    for nome, n in resultado.items():
        print(f"  {nome}: {n} avisos")
    print(f"  a régua entrega {resultado['régua'] / resultado['todo dia']:.0%} dos avisos da regra de todo dia")


if __name__ == "__main__":
    main()
