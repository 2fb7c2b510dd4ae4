#!/usr/bin/env python3
"""A user moving between screens on a large file: dashboard, billing queue, client list, a
month and two years, over and over, each call beside its strict floor (the floors of
tools/medir.py), with the program's peak memory.

    python3 tools/medir_passeio.py --vencora build/vencora --dados ~/.cache/vencora-medicao/100000 \
        [--antes /path/to/old/vencora] [--voltas 5] [--programas 2]

Each program is started fresh and walks the tour `--voltas` times: the first walk in the
order above, the others in that order or shuffled (seeded), one after the other. The first
answer of each screen is reported apart; the medians are of every later answer. With
`--antes`, programs of both builds run in turns (a second program cannot open the file beside
the first) and every answer of the first program of each build is compared byte for byte.
Run by hand only.
"""
import argparse
import json
import os
import random
import shutil
import sqlite3
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from medir import Ponte, consultas, cronometrar, mais_rapida, pico_mb, pisos_painel, primeiros, rss_mb  # noqa: E402


def telas(ano, mes):
    """The tour's screens: name, operation, arguments."""
    return [("painel", "resumo_painel", {"hora": 10}), ("fila", "listar_cobrancas", {}),
            ("lista", "lista_clientes", {"limite": 100}), ("mês", "relatorio_faturamento", {"ano": ano, "mes": mes}),
            ("ano A", "relatorio_faturamento", {"ano": ano - 1, "mes": 0}),
            ("ano B", "relatorio_faturamento", {"ano": ano - 2, "mes": 0})]


def pisos(db, hoje, alerta_dias):
    """The strict floor of each screen, as tools/medir.py times them."""
    ano, mes = int(hoje[:4]), int(hoje[5:7])
    estado = ("CASE WHEN c.vencimento < :hoje THEN 'vencido' WHEN c.vencimento = :hoje THEN 'hoje' "
              "WHEN c.vencimento <= date(:hoje, :janela) THEN 'proximo' ELSE 'em_dia' END")
    p_dia = {"hoje": hoje, "janela": f"+{alerta_dias} days"}
    mes_atual = (f"{ano:04d}-{mes:02d}", f"{ano:04d}-{mes + 1:02d}" if mes < 12 else f"{ano + 1:04d}-01")
    painel = pisos_painel(db, estado, p_dia, mes_atual)
    cobranca = "c.situacao = 'ativo' AND c.vencimento <= date(:hoje, :janela)"
    resto_fila = consultas(
        db, ("SELECT COUNT(*), SUM(c.valor) FROM clientes c WHERE " + cobranca, p_dia),
        ("SELECT c.id FROM clientes c WHERE " + cobranca + " AND (c.ultimo_aviso IS NULL OR c.ultimo_aviso <> :hoje) "
         "AND c.telefone <> '' ORDER BY c.vencimento, c.id", p_dia))

    def fila():
        return (primeiros(db, cobranca.replace(":hoje", "?").replace(":janela", "?"), (hoje, f"+{alerta_dias} days"),
                          False, 50), resto_fila())

    def relatorio(de, ate):
        grupos = mais_rapida(db, "SELECT plano_nome, fornecedor_nome, forma, COUNT(*), SUM(valor), SUM(custo) "
                             "FROM pagamentos WHERE data >= ? AND data < ? GROUP BY 1, 2, 3", (de, ate))
        return consultas(db, (grupos, (de, ate)))

    return {"painel": painel, "fila": fila,
            "lista": lambda: primeiros(db, "c.situacao NOT IN ('pausado', 'cancelado')", (), False),
            "mês": relatorio(*mes_atual), "ano A": relatorio(str(ano - 1), str(ano)),
            "ano B": relatorio(str(ano - 2), str(ano - 1))}


def passeio(vencora, a, documentos, pisos_, sorteio):
    """One fresh program walking the tour; its times, floors, answers and memory."""
    ano, mes = int(a.hoje[:4]), int(a.hoje[5:7])
    ordem = telas(ano, mes)
    ponte = Ponte(vencora, a.dados, documentos, a.hoje)
    primeira, tempos, tempos_piso, respostas = {}, {}, {}, []
    try:
        ponte.chamar("ler_configuracoes")
        rss_inicio = rss_mb(ponte.proc.pid)
        for volta in range(a.voltas):
            esta = list(ordem)
            if volta % 2 == 0 and volta > 0:
                sorteio.shuffle(esta)
            for nome, op, args in esta:
                t, r = cronometrar(lambda: ponte.chamar(op, args))
                respostas.append((f"volta {volta + 1}, {nome}", r))
                if nome not in primeira:
                    primeira[nome] = t
                    continue
                tempos.setdefault(nome, []).append(t)
                tempos_piso.setdefault(nome, []).append(cronometrar(pisos_[nome])[0])
        return primeira, tempos, tempos_piso, respostas, rss_inicio, rss_mb(ponte.proc.pid), pico_mb(ponte.proc.pid)
    finally:
        ponte.fechar()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vencora", required=True)
    ap.add_argument("--antes", help="the build before a change, in turns, its answers compared")
    ap.add_argument("--dados", required=True)
    ap.add_argument("--hoje", default="2026-06-15")
    ap.add_argument("--voltas", type=int, default=5)
    ap.add_argument("--programas", type=int, default=2, help="programs of each build")
    a = ap.parse_args()
    db = sqlite3.connect(f"file:{os.path.join(a.dados, 'vencora.db')}?mode=ro", uri=True)
    alerta = int((db.execute("SELECT valor FROM configuracoes WHERE chave = 'dias_alerta'").fetchone() or ["5"])[0])
    n_cli = db.execute("SELECT COUNT(*) FROM clientes").fetchone()[0]
    n_pag = db.execute("SELECT COUNT(*) FROM pagamentos").fetchone()[0]
    pisos_ = pisos(db, a.hoje, alerta)
    builds = [("depois", a.vencora)] + ([("antes", a.antes)] if a.antes else [])
    documentos = tempfile.mkdtemp(prefix="medir-passeio-")
    carga = [os.getloadavg()]
    res = {nome: [] for nome, _ in builds}
    try:
        for k in range(a.programas):
            for nome, vencora in (builds if k % 2 == 0 else builds[::-1]):
                r = passeio(vencora, a, documentos, pisos_, random.Random(41 + k))
                res[nome].append(r)
                print(f"{nome}, programa {k + 1}: primeiras " +
                      ", ".join(f"{t}: {v:.0f} ms" for t, v in r[0].items()) +
                      f"; memória {r[4]:.0f} → {r[5]:.0f} MB, pico {r[6]:.0f} MB", flush=True)
    finally:
        shutil.rmtree(documentos, ignore_errors=True)
        db.close()
    carga.append(os.getloadavg())
    if a.antes:
        um, outro = res["depois"][0][3], res["antes"][0][3]
        diferentes = [p for (p, x), (_, y) in zip(um, outro) if x != y]
        print(f"respostas comparadas: {len(um)}; diferentes: {len(diferentes)} {diferentes[:5]}")
    print(f"\n{n_cli} clientes, {n_pag} pagamentos; carga (1, 5, 15 min) {carga[0]} → {carga[1]}")
    print("| Tela | programa | 1ª resposta ms (mediana) | depois: mediana ms | máx ms | piso estrito ms | razão |")
    print("|---|---|---|---|---|---|---|")
    for tela, _, _ in telas(2000, 1):
        for nome, _ in builds:
            t = [x for r in res[nome] for x in r[1][tela]]
            p = [x for r in res[nome] for x in r[2][tela]]
            prim = statistics.median(r[0][tela] for r in res[nome])
            m, mp = statistics.median(t), statistics.median(p)
            print(f"| {tela} | {nome} | {prim:.1f} | {m:.1f} | {max(t):.1f} | {mp:.1f} | {m / mp:.3f} |")
    for nome, _ in builds:
        print(f"| memória residente, pico (VmHWM) | {nome} | " +
              " / ".join(f"{r[6]:.0f} MB" for r in res[nome]) + " | | | | |")


if __name__ == "__main__":
    main()
