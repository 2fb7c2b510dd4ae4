#!/usr/bin/env python3
"""Times the client list of two builds in the same turns, beside its floors.

    tools/medir_lista.py --vencora build/vencora --antes /path/to/old/vencora --dados PASTA [--repeticoes 15]

PASTA holds a vencora.db made by scripts/medir.sh. Each build gets its own copy of it (one
program per data folder), taken with SQLite's backup, in a temporary folder. In each turn, in
an order that rotates: the old build's call, the new build's call, the strict floor (the same
100 rows with LIMIT) and the whole answer's floor (those rows, the chips' counts, and the count
and sums of every row that passes), as tools/medir.py times them. Then the first call after a
change, for each build: after a renewal recorded (or undone) today, and after the alert window
was saved one day longer (or back), which is what a call pays when what is kept for the list
must be worked out again. Prints medians, minimums and ratios. Run by hand only.
"""
import argparse
import json
import os
import shutil
import sqlite3
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from medir import JUNCAO, Ponte, consultas, cronometrar  # noqa: E402


def copiar(origem, pasta):
    os.makedirs(pasta, exist_ok=True)
    de = sqlite3.connect(f"file:{origem}?mode=ro", uri=True)
    para = sqlite3.connect(os.path.join(pasta, "vencora.db"))
    de.backup(para)
    para.close()
    de.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vencora", required=True, help="the new build")
    ap.add_argument("--antes", required=True, help="the old build")
    ap.add_argument("--dados", required=True)
    ap.add_argument("--repeticoes", type=int, default=15)
    ap.add_argument("--hoje", default="2026-06-15")
    a = ap.parse_args()
    hoje = a.hoje
    ano = int(hoje[:4])
    origem = os.path.join(a.dados, "vencora.db")
    tmp = tempfile.mkdtemp(prefix="medir-lista-")
    pontes = {}
    try:
        for nome, exe in (("ANTES", a.antes), ("DEPOIS", a.vencora)):
            copiar(origem, os.path.join(tmp, nome))
            os.makedirs(os.path.join(tmp, nome + "-docs"), exist_ok=True)
            pontes[nome] = Ponte(exe, os.path.join(tmp, nome), os.path.join(tmp, nome + "-docs"), hoje)
        db = sqlite3.connect(f"file:{os.path.join(tmp, 'DEPOIS', 'vencora.db')}?mode=ro", uri=True)
        n = db.execute("SELECT COUNT(*) FROM clientes").fetchone()[0]
        print(f"{n} clientes; uptime: {os.getloadavg()}", flush=True)
        alerta = int(json.loads(pontes["DEPOIS"].chamar("ler_configuracoes")).get("dias_alerta", "5") or 0)
        estado = ("CASE WHEN c.situacao = 'pausado' THEN 'pausado' WHEN c.situacao = 'cancelado' THEN 'cancelado' "
                  "WHEN c.vencimento < :hoje THEN 'vencido' WHEN c.vencimento = :hoje THEN 'hoje' "
                  "WHEN c.vencimento <= date(:hoje, :janela) THEN 'proximo' ELSE 'em_dia' END")
        p_dia = {"hoje": hoje, "janela": f"+{alerta} days"}
        chips = (f"SELECT {estado} AS estado, COUNT(*) FROM clientes c GROUP BY estado", p_dia)
        ativos = "c.situacao NOT IN ('pausado', 'cancelado')"

        def pisos(onde, ordem, p=()):
            linhas_sql = (JUNCAO + f" WHERE {onde} ORDER BY {ordem} LIMIT 100", p)
            somas = (f"SELECT COUNT(*), SUM(c.valor), SUM(c.valor - c.custo) FROM clientes c WHERE {onde}", p)
            return consultas(db, linhas_sql), consultas(db, linhas_sql, chips, somas)

        casos = [("padrão", {}, ativos, "c.vencimento, c.id", ())]
        for k in range(1, 6):
            b = "maria"[:k]
            like = f"%{b}%"
            casos.append((f"busca \"{b}\"", {"busca": b},
                          ativos + " AND (c.nome LIKE ? OR c.email LIKE ? OR c.observacao LIKE ?)",
                          "c.vencimento, c.id", (like, like, like)))
        casos.append(("\"ma\" + plano + nome", {"busca": "ma", "plano_id": 2, "ordem": "nome_asc"},
                      ativos + " AND c.plano_id = 2 AND (c.nome LIKE '%ma%' OR c.email LIKE '%ma%' "
                      "OR c.observacao LIKE '%ma%')", "c.nome, c.id", ()))
        casos.append(("todos por nome", {"filtro": "todos", "ordem": "nome_asc"}, "1", "c.nome, c.id", ()))
        casos.append(("atenção por valor", {"filtro": "atencao", "ordem": "valor_desc"},
                      f"c.situacao NOT IN ('pausado', 'cancelado') AND c.vencimento <= date(:hoje, :janela)",
                      "c.valor DESC, c.nome", p_dia))

        print("| Lista (100 linhas) | ANTES ms | DEPOIS ms | piso estrito | piso inteiro | DEPOIS ÷ ANTES "
              "| DEPOIS ÷ estrito | DEPOIS ÷ inteiro |")
        print("|---|---|---|---|---|---|---|---|")
        for nome, args, onde, ordem, p in casos:
            estrito, inteiro = pisos(onde, ordem, p)
            passos = [
                ("ANTES", lambda: pontes["ANTES"].chamar("lista_clientes", dict(limite=100, **args))),
                ("DEPOIS", lambda: pontes["DEPOIS"].chamar("lista_clientes", dict(limite=100, **args))),
                ("estrito", estrito),
                ("inteiro", inteiro),
            ]
            respostas = {k: f() for k, f in passos[:2]}  # warm every one
            if respostas["ANTES"] != respostas["DEPOIS"]:
                print(f"  ATENÇÃO: respostas diferentes em {nome}", flush=True)
            estrito(), inteiro()
            tempos = {k: [] for k, _ in passos}
            for r in range(a.repeticoes):
                for k, f in passos[r % 4:] + passos[:r % 4]:
                    tempos[k].append(cronometrar(f)[0])
            m = {k: statistics.median(v) for k, v in tempos.items()}
            print(f"| {nome} | {m['ANTES']:.2f} | {m['DEPOIS']:.2f} | {m['estrito']:.2f} | {m['inteiro']:.2f} "
                  f"| {m['DEPOIS'] / m['ANTES']:.2f} | {m['DEPOIS'] / m['estrito']:.2f} "
                  f"| {m['DEPOIS'] / m['inteiro']:.2f} |", flush=True)

        # The first call after a change: what is kept for the list is worked out again.
        cliente = db.execute("SELECT id FROM clientes WHERE situacao = 'ativo' ORDER BY id LIMIT 1").fetchone()[0]
        renovados = {k: [] for k in pontes}
        gravacoes = {k: [0] for k in pontes}

        def renovar(k):
            if renovados[k]:
                pontes[k].chamar("desfazer_renovacao", {"id": renovados[k].pop()})
            else:
                renovados[k].append(json.loads(pontes[k].chamar("registrar_renovacao", {
                    "cliente": cliente, "valor": 35, "custo": 10, "forma": "pix", "data": hoje,
                    "vencimentoNovo": f"{ano + 1:04d}-01-10"})))

        def gravar(k):
            gravacoes[k][0] += 1
            pontes[k].chamar("gravar_configuracao", {"chave": "dias_alerta", "valor": str(alerta + gravacoes[k][0] % 2)})

        print("\n| Primeira chamada depois de | ANTES ms | DEPOIS ms | DEPOIS ÷ ANTES |")
        print("|---|---|---|---|")
        for nome, mudar, args in (("uma renovação, padrão", renovar, {}),
                                  ("uma renovação, todos por nome", renovar, {"filtro": "todos", "ordem": "nome_asc"}),
                                  ("uma renovação, busca \"m\"", renovar, {"busca": "m"}),
                                  ("uma renovação, busca \"ma\"", renovar, {"busca": "ma"}),
                                  ("uma renovação, busca \"maria\"", renovar, {"busca": "maria"}),
                                  ("gravar a janela de alerta, padrão", gravar, {})):
            tempos = {k: [] for k in pontes}
            for r in range(a.repeticoes):
                for k in (("ANTES", "DEPOIS") if r % 2 == 0 else ("DEPOIS", "ANTES")):
                    mudar(k)
                    tempos[k].append(cronometrar(lambda: pontes[k].chamar("lista_clientes", dict(limite=100, **args)))[0])
            m = {k: statistics.median(v) for k, v in tempos.items()}
            print(f"| {nome} | {m['ANTES']:.2f} | {m['DEPOIS']:.2f} | {m['DEPOIS'] / m['ANTES']:.2f} |", flush=True)
        for k in pontes:
            if renovados[k]:
                renovar(k)
            if gravacoes[k][0] % 2:
                gravar(k)
        print(f"uptime: {os.getloadavg()}", flush=True)
    finally:
        for p in pontes.values():
            p.fechar()
        time.sleep(0.2)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
