#!/usr/bin/env python3
"""Times the client list's further filters through the bridge beside their SQL floors.

    tools/medir_filtros.py --vencora build/vencora --dados PASTA [--repeticoes 9] [--hoje 2026-06-15]

PASTA holds a vencora.db filled by tools/gerar_dados.py. Each case is `lista_clientes`
(first 100 rows, the count and the sums) interleaved with its floors on the same file:
the strict floor is the same first rows in the product's order (tools/medir.py's
`primeiros`), the full floor adds the count and sum in one query. "selecionar todos"
(`ids_da_lista`) is timed beside the ids in SQL order. Medians and minimums in ms. Run
by hand only.
"""
import argparse
import os
import sqlite3
import statistics
import sys
import tempfile
from datetime import date, timedelta

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from medir import Ponte, cronometrar, primeiros  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vencora", required=True)
    ap.add_argument("--dados", required=True)
    ap.add_argument("--repeticoes", type=int, default=9)
    ap.add_argument("--hoje", default="2026-06-15")
    a = ap.parse_args()
    hoje = date.fromisoformat(a.hoje)
    ate = (hoje + timedelta(days=30)).isoformat()
    db = sqlite3.connect(os.path.join(a.dados, "vencora.db"))
    casos = [
        ("só a situação (ativos)", {"filtro": "ativos"}, "c.situacao = 'ativo'", ()),
        ("vencimento de hoje a +30", {"filtro": "todos", "vencimento_de": a.hoje, "vencimento_ate": ate},
         "c.vencimento BETWEEN ? AND ?", (a.hoje, ate)),
        ("ativos, valor ≥ 40", {"filtro": "ativos", "valor_min": 40}, "c.situacao = 'ativo' AND c.valor >= 40", ()),
        ("sem telefone", {"filtro": "todos", "sem_telefone": True}, "trim(c.telefone) = ''", ()),
        ("com promessa", {"filtro": "todos", "com_promessa": True},
         "c.promessa_pagamento IS NOT NULL AND c.promessa_pagamento <> ''", ()),
        ("ativos, vencimento, valor 30–60 e busca \"ma\"",
         {"filtro": "ativos", "vencimento_de": a.hoje, "vencimento_ate": ate, "valor_min": 30, "valor_max": 60,
          "busca": "ma"},
         "c.situacao = 'ativo' AND c.vencimento BETWEEN ? AND ? AND c.valor BETWEEN 30 AND 60 AND "
         "(c.nome LIKE '%ma%' OR c.email LIKE '%ma%' OR c.observacao LIKE '%ma%')", (a.hoje, ate)),
    ]
    documentos = tempfile.mkdtemp(prefix="medir-filtros-")
    ponte = Ponte(a.vencora, a.dados, documentos, a.hoje)
    try:
        ponte.chamar("lista_clientes", {"limite": 100})  # the kept rows read once
        print(f"{'caso':52} {'lista':>8} {'piso':>8} {'inteiro':>8} {'razão':>6}  quantos")
        for nome, args, onde, p in casos:
            t_op, t_piso, t_inteiro = [], [], []
            quantos = 0
            for _ in range(a.repeticoes):
                t, r = cronometrar(lambda: ponte.chamar("lista_clientes", dict(limite=100, **args)))
                t_op.append(t)
                quantos = __import__("json").loads(r)["quantidade"]
                t_piso.append(cronometrar(lambda: primeiros(db, onde, p, False))[0])
                t_inteiro.append(cronometrar(lambda: (primeiros(db, onde, p, False), db.execute(
                    f"SELECT count(*), sum(c.valor), sum(c.valor - c.custo) FROM clientes c WHERE {onde}", p).fetchone()))[0])
            m_op, m_inteiro = statistics.median(t_op), statistics.median(t_inteiro)
            print(f"{nome:52} {m_op:8.2f} {statistics.median(t_piso):8.2f} {m_inteiro:8.2f} {m_op / m_inteiro:6.2f}  {quantos}")
        for nome, args, onde, p in casos[1:3]:
            t_op, t_piso = [], []
            for _ in range(a.repeticoes):
                t_op.append(cronometrar(lambda: ponte.chamar("ids_da_lista", args))[0])
                t_piso.append(cronometrar(lambda: db.execute(
                    f"SELECT c.id FROM clientes c WHERE {onde} ORDER BY c.vencimento, c.id", p).fetchall())[0])
            m_op, m_piso = statistics.median(t_op), statistics.median(t_piso)
            print(f"{'selecionar todos: ' + nome:52} {m_op:8.2f} {m_piso:8.2f} {'':8} {m_op / m_piso:6.2f}")
    finally:
        ponte.fechar()


if __name__ == "__main__":
    main()
