#!/usr/bin/env python3
"""Times a client spreadsheet's preview and import through the bridge beside their floors.

    tools/medir_importacao.py --vencora build/vencora --dados PASTA [--antes OUTRO/vencora] [--repeticoes 9]

The sheet is the product's own export of the clients in PASTA/vencora.db (10,000 of them from
tools/gerar_dados.py). Each turn a fresh copy of an empty file takes the sheet as the dialog
takes it by default (plans and suppliers created, repeated clients left out):

- the preview (the sheet chosen, then its preview of the first rows) against its parse:
  Python's csv module reading the same file into rows;
- the import (the sheet chosen, then imported) against that parse plus one transaction of the
  same INSERTs (the suppliers, plans and clients the product stored, read back from its file
  beforehand) on another copy of the same empty file.

With --antes, another build is timed in the same turns. Medians; load at start and end. Run by
hand only.
"""
import argparse
import csv
import io
import json
import os
import shutil
import sqlite3
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from medir import Ponte, cronometrar  # noqa: E402

PRIMEIRAS = 8  # the rows the import dialog shows


def parse(caminho):
    with open(caminho, "rb") as f:
        texto = f.read().decode("utf-8-sig")
    linhas = list(csv.reader(io.StringIO(texto), delimiter=";"))
    return linhas[0], [l for l in linhas[1:] if any(l)]


def colunas(db, tabela):
    return [r[1] for r in db.execute(f"PRAGMA table_info({tabela})") if r[1] != "id"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vencora", required=True)
    ap.add_argument("--antes")
    ap.add_argument("--dados", required=True)
    ap.add_argument("--repeticoes", type=int, default=9)
    ap.add_argument("--hoje", default="2026-06-15")
    a = ap.parse_args()
    trabalho = tempfile.mkdtemp(prefix="medir-importacao-")
    try:
        # The sheet: the product's own export of the measured file.
        p = Ponte(a.vencora, a.dados, trabalho, a.hoje)
        planilha = os.path.join(trabalho, "clientes.csv")
        p.chamar("teste_responder_dialogo", {"caminho": planilha})
        n = json.loads(p.chamar("exportar_clientes"))["quantidade"]
        p.fechar()
        # An empty file, made by the program itself.
        vazio = os.path.join(trabalho, "vazio")
        os.mkdir(vazio)
        p = Ponte(a.vencora, vazio, trabalho, a.hoje)
        p.chamar("ler_configuracoes")
        p.fechar()

        def copia_vazia(nome):
            pasta = os.path.join(trabalho, nome)
            shutil.rmtree(pasta, ignore_errors=True)
            shutil.copytree(vazio, pasta)
            return pasta

        def escolher(ponte):
            ponte.chamar("teste_responder_dialogo", {"caminho": planilha})
            return json.loads(ponte.chamar("escolher_planilha_clientes"))["escolha"]

        def importar(ponte):
            escolha = escolher(ponte)
            return json.loads(ponte.chamar("importar_clientes", {"escolha": escolha, "criar_planos": True,
                                                                  "incluir_duplicados": False}))

        def previa(ponte):
            escolha = escolher(ponte)
            return ponte.chamar("previa_importacao", {"escolha": escolha, "mapeamento": None, "criar_planos": True,
                                                      "limite": PRIMEIRAS})

        # What the product stores, read back once: the floor's INSERTs.
        pasta = copia_vazia("modelo")
        p = Ponte(a.vencora, pasta, trabalho, a.hoje)
        feito = importar(p)
        p.fechar()
        modelo = sqlite3.connect(os.path.join(pasta, "vencora.db"))
        insercoes = []
        for tabela in ("fornecedores", "planos", "clientes"):
            cols = colunas(modelo, tabela)
            linhas = modelo.execute(f"SELECT id, {', '.join(cols)} FROM {tabela} ORDER BY id").fetchall()
            sql = f"INSERT INTO {tabela} (id, {', '.join(cols)}) VALUES ({', '.join('?' * (len(cols) + 1))})"
            insercoes.append((sql, linhas))
        modelo.close()
        print(f"{n} clientes na planilha ({os.path.getsize(planilha) / 1024:.0f} KB); importados {feito}", flush=True)

        def piso_importar(pasta):
            cabecalho, linhas = parse(planilha)
            db = sqlite3.connect(os.path.join(pasta, "vencora.db"), isolation_level=None)
            db.execute("BEGIN")
            for sql, valores in insercoes:
                db.executemany(sql, valores)
            db.execute("COMMIT")
            db.close()
            return len(linhas)

        builds = [("depois", a.vencora)] + ([("antes", a.antes)] if a.antes else [])
        t = {k: [] for k in ["piso_previa", "piso_importar"] + [f"{x}_{b}" for b, _ in builds
                                                                  for x in ("previa", "importar")]}
        print(f"carga (1, 5, 15 min) no início: {os.getloadavg()}", flush=True)
        for volta in range(a.repeticoes + 1):
            medidas = {}
            for b, vencora in (builds if volta % 2 == 0 else builds[::-1]):
                pasta = copia_vazia(f"produto_{b}")
                ponte = Ponte(vencora, pasta, trabalho, a.hoje)
                ponte.chamar("ler_configuracoes")
                medidas[f"previa_{b}"] = cronometrar(lambda: previa(ponte))[0]
                medidas[f"importar_{b}"] = cronometrar(lambda: importar(ponte))[0]
                ponte.fechar()
            medidas["piso_previa"] = cronometrar(lambda: parse(planilha))[0]
            pasta = copia_vazia("piso")
            medidas["piso_importar"] = cronometrar(lambda: piso_importar(pasta))[0]
            if volta == 0:
                continue  # warm-up
            for k, v in medidas.items():
                t[k].append(v)
        print(f"carga (1, 5, 15 min) no fim: {os.getloadavg()}")
        m = {k: statistics.median(v) for k, v in t.items()}
        print()
        print("| Operação | programa | mediana ms | piso mediana ms | razão |")
        print("|---|---|---|---|---|")
        for b, _ in builds:
            print(f"| prévia de {n} clientes (piso: o módulo csv do Python lendo o arquivo) | {b} | "
                  f"{m[f'previa_{b}']:.1f} | {m['piso_previa']:.1f} | {m[f'previa_{b}'] / m['piso_previa']:.2f} |")
            print(f"| importação de {n} clientes (piso: o módulo csv + uma transação dos mesmos INSERTs) | {b} | "
                  f"{m[f'importar_{b}']:.1f} | {m['piso_importar']:.1f} | {m[f'importar_{b}'] / m['piso_importar']:.2f} |")
    finally:
        shutil.rmtree(trabalho, ignore_errors=True)


if __name__ == "__main__":
    main()
