#!/usr/bin/env python3
"""The first read of a year in the revenue report (nothing kept yet) beside its strict floor:
the same grouped figures as one query over the file, through the date index or as a full scan
(NOT INDEXED), whichever answers sooner (tools/medir.py's mais_rapida).

    python3 tools/medir_primeira_leitura.py --vencora build/vencora --dados ~/.cache/vencora-medicao/100000 \
        [--antes /path/to/old/vencora] [--anos 2025,2024] [--voltas 5]

Each turn starts a fresh program per build (a second program cannot open the file beside the
first), asks for each year once and times the floor right after it, builds alternating first.
With `--antes` the answers of both builds are compared byte for byte. Run by hand only.
"""
import argparse
import os
import shutil
import sqlite3
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from medir import Ponte, consultas, cronometrar, mais_rapida  # noqa: E402

GRUPOS = ("SELECT plano_nome, fornecedor_nome, forma, COUNT(*), SUM(valor), SUM(custo) "
          "FROM pagamentos WHERE data >= ? AND data < ? GROUP BY 1, 2, 3")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vencora", required=True)
    ap.add_argument("--antes", help="the build before a change, in the same turns, its answers compared")
    ap.add_argument("--dados", required=True)
    ap.add_argument("--hoje", default="2026-06-15")
    ap.add_argument("--anos", default="2025,2024")
    ap.add_argument("--voltas", type=int, default=5)
    a = ap.parse_args()
    anos = [int(x) for x in a.anos.split(",")]
    db = sqlite3.connect(f"file:{os.path.join(a.dados, 'vencora.db')}?mode=ro", uri=True)
    n_pag = db.execute("SELECT COUNT(*) FROM pagamentos").fetchone()[0]
    pisos = {}
    for ano in anos:
        faixa = (str(ano), str(ano + 1))
        sql = mais_rapida(db, GRUPOS, faixa)
        n = db.execute("SELECT COUNT(*) FROM pagamentos WHERE data >= ? AND data < ?", faixa).fetchone()[0]
        pisos[ano] = (consultas(db, (sql, faixa)), "varredura" if "NOT INDEXED" in sql else "índice", n)
    builds = [("depois", a.vencora)] + ([("antes", a.antes)] if a.antes else [])
    tempos = {(b, ano): [] for b, _ in builds for ano in anos}
    tempos_piso = {(b, ano): [] for b, _ in builds for ano in anos}
    respostas = {}
    documentos = tempfile.mkdtemp(prefix="medir-primeira-")
    carga = [os.getloadavg()]
    try:
        for k in range(a.voltas):
            for nome, vencora in (builds if k % 2 == 0 else builds[::-1]):
                ponte = Ponte(vencora, a.dados, documentos, a.hoje)
                try:
                    ponte.chamar("ler_configuracoes")
                    for ano in anos:
                        t, r = cronometrar(lambda: ponte.chamar("relatorio_faturamento", {"ano": ano, "mes": 0}))
                        tempos[(nome, ano)].append(t)
                        tempos_piso[(nome, ano)].append(cronometrar(pisos[ano][0])[0])
                        respostas.setdefault(nome, {}).setdefault(ano, r)
                        if respostas[nome][ano] != r:
                            print(f"AVISO: {nome} respondeu {ano} de outro modo na volta {k + 1}")
                finally:
                    ponte.fechar()
                print(f"volta {k + 1}, {nome}: " + ", ".join(
                    f"{ano}: {tempos[(nome, ano)][-1]:.0f} ms (piso {tempos_piso[(nome, ano)][-1]:.0f})"
                    for ano in anos), flush=True)
    finally:
        shutil.rmtree(documentos, ignore_errors=True)
        db.close()
    carga.append(os.getloadavg())
    if a.antes:
        iguais = all(respostas["depois"][ano] == respostas["antes"][ano] for ano in anos)
        print("respostas das duas versões: " + ("iguais, byte a byte" if iguais else "DIFERENTES"))
    print(f"\n{n_pag} pagamentos; carga (1, 5, 15 min) {carga[0]} → {carga[1]}")
    print("| Ano | pagamentos | programa | 1ª leitura ms (mediana) | piso estrito ms (plano) | razão |")
    print("|---|---|---|---|---|---|")
    for ano in anos:
        for nome, _ in builds:
            m, mp = statistics.median(tempos[(nome, ano)]), statistics.median(tempos_piso[(nome, ano)])
            print(f"| {ano} | {pisos[ano][2]} | {nome} | {m:.1f} | {mp:.1f} ({pisos[ano][1]}) | {m / mp:.2f} |")


if __name__ == "__main__":
    main()
