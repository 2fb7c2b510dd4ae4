#!/usr/bin/env python3
"""Times the client list's search without accents beside the exact search and their floors.

    tools/medir_busca.py --vencora build/vencora --antes /path/to/old/vencora --dados PASTA [PASTA…]
                         [--repeticoes 15]

Each PASTA holds a vencora.db made by scripts/medir.sh. Three programs, each on its own copy
of the file (SQLite's backup, in a temporary folder): this build as it comes (a query without
accents also finds the accented names), this build with `busca_exata` = "1" (accents as
typed), and an older build (whose search was always exact). Their floors, on a copy of their
own: tools/medir.py's strict floor (the same 100 rows with LIKE over name, e-mail and notes,
in the product's order) for the exact searches, and the same with LIKE over a column holding
those texts without accents, filled before timing, for the search without accents. In each
turn, in an order that rotates, each of the five is called once. Prints medians and ratios,
and warns when a floor's rows are not the answer's. Run by hand only.
"""
import argparse
import json
import os
import shutil
import sqlite3
import statistics
import sys
import tempfile
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from medir import Ponte, cronometrar, primeiros  # noqa: E402
from medir_lista import copiar  # noqa: E402

BUSCAS = ["joao", "conceicao", "araujo", "sao joao", "maria", "ma", "m", "joão"]
ATIVOS = "c.situacao NOT IN ('pausado', 'cancelado')"


def sem_acentos(t):
    return "".join(ch for ch in unicodedata.normalize("NFD", t or "") if not unicodedata.combining(ch))


def medir_pasta(a, dados):
    tmp = tempfile.mkdtemp(prefix="medir-busca-")
    pontes = {}
    try:
        origem = os.path.join(dados, "vencora.db")
        for nome, exe in (("padrão", a.vencora), ("exata", a.vencora), ("antes", a.antes)):
            copiar(origem, os.path.join(tmp, nome))
            os.makedirs(os.path.join(tmp, nome + "-docs"), exist_ok=True)
            pontes[nome] = Ponte(exe, os.path.join(tmp, nome), os.path.join(tmp, nome + "-docs"), a.hoje)
        pontes["exata"].chamar("gravar_configuracao", {"chave": "busca_exata", "valor": "1"})
        copiar(origem, os.path.join(tmp, "piso"))
        db = sqlite3.connect(os.path.join(tmp, "piso", "vencora.db"))
        db.create_function("sem_acentos", 1, sem_acentos)
        db.execute("ALTER TABLE clientes ADD COLUMN dobrado TEXT")
        db.execute("UPDATE clientes SET dobrado = sem_acentos(nome) || char(31) || sem_acentos(COALESCE(email, '')) "
                   "|| char(31) || sem_acentos(COALESCE(observacao, ''))")
        db.commit()
        n, acentos = db.execute("SELECT COUNT(*), SUM(nome <> sem_acentos(nome)) FROM clientes").fetchone()
        print(f"\n### {n} clientes ({100 * acentos / n:.0f} % dos nomes com acento); carga: {os.getloadavg()}", flush=True)
        print("| Busca (100 linhas) | sem acentos ms | exata ms | anterior ms | piso LIKE | piso sem acentos "
              "| sem acentos ÷ seu piso | exata ÷ piso | anterior ÷ piso | sem acentos ÷ anterior |")
        print("|---|---|---|---|---|---|---|---|---|---|")
        for busca in BUSCAS:
            like = f"%{busca}%"
            onde_like = ATIVOS + " AND (c.nome LIKE ? OR c.email LIKE ? OR c.observacao LIKE ?)"
            onde_dobrado = ATIVOS + " AND c.dobrado LIKE ?"
            pisos = {"piso": lambda: primeiros(db, onde_like, (like, like, like), False),
                     "piso_sem": lambda: primeiros(db, onde_dobrado, (sem_acentos(like),), False)}
            chamadas = {k: (lambda k=k: pontes[k].chamar("lista_clientes", {"limite": 100, "busca": busca}))
                        for k in pontes}
            passos = list(chamadas.items()) + list(pisos.items())
            # The same rows as its floor, or the figure compares nothing.
            for k, piso in (("padrão", "piso_sem"), ("exata", "piso"), ("antes", "piso")):
                ids = [l["id"] for l in json.loads(chamadas[k]())["linhas"]]
                do_piso = [r[0] for r in pisos[piso]()]
                if ids != do_piso:
                    print(f"  AVISO: \"{busca}\" {k}: o piso devolve outras linhas ({len(ids)} / {len(do_piso)})")
            tempos = {k: [] for k, _ in passos}
            for r in range(a.repeticoes):
                for k, f in passos[r % len(passos):] + passos[:r % len(passos)]:
                    tempos[k].append(cronometrar(f)[0])
            m = {k: statistics.median(v) for k, v in tempos.items()}
            print(f"| \"{busca}\" | {m['padrão']:.2f} | {m['exata']:.2f} | {m['antes']:.2f} | {m['piso']:.2f} "
                  f"| {m['piso_sem']:.2f} | {m['padrão'] / m['piso_sem']:.2f} | {m['exata'] / m['piso']:.2f} "
                  f"| {m['antes'] / m['piso']:.2f} | {m['padrão'] / m['antes']:.2f} |", flush=True)
        db.close()
    finally:
        for p in pontes.values():
            p.fechar()
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vencora", required=True)
    ap.add_argument("--antes", required=True)
    ap.add_argument("--dados", required=True, nargs="+")
    ap.add_argument("--repeticoes", type=int, default=15)
    ap.add_argument("--hoje", default="2026-06-15")
    a = ap.parse_args()
    for dados in a.dados:
        medir_pasta(a, dados)


if __name__ == "__main__":
    main()
