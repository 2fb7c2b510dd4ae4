#!/usr/bin/env python3
"""Fills a Vencora Pro database with a large, deterministic business for measuring.

The file must already exist with its schema (the program creates it on first use);
this script only adds rows, with the same seed always the same rows:

    tools/gerar_dados.py ARQUIVO.db --clientes 10000 [--pagamentos 20] [--hoje 2026-06-15]

Suppliers, plans, clients with realistic Brazilian names (accents included) and about
`--pagamentos` renewals per client spread over the three years before `--hoje`.
Never used by the test run: the files are large and slow to make.
"""
import argparse
import datetime as dt
import random
import sqlite3
import sys

PRIMEIROS = [
    "Maria", "José", "João", "Ana", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro", "Lucas",
    "Luíza", "Márcia", "Mário", "Sebastião", "Conceição", "Fábio", "Luís", "Vinícius", "Cláudia",
    "Letícia", "Patrícia", "Débora", "Júlia", "Vitória", "Inês", "Raimundo", "Benedito", "Zé",
    "Gabriel", "Rafael", "Juliana", "Fernanda", "Aline", "Bruna", "Camila", "Thaís", "Jéssica",
    "André", "Rogério", "Sérgio", "Heloísa", "Lúcia", "Estêvão", "Ítalo", "Élcio", "Ângela",
    "Tânia", "Mônica", "Marília", "Cecília", "Otávio", "Flávio", "Caio", "Ícaro", "Érica",
    "Natália", "Simão", "Joaquim", "Renata", "Priscila", "Luana", "Giovana", "Miguel", "Helena",
]
SOBRENOMES = [
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira", "Lima",
    "Gomes", "Ribeiro", "Carvalho", "Araújo", "Conceição", "Magalhães", "Simões", "Gonçalves",
    "Fonseca", "Brandão", "Falcão", "Galvão", "Assunção", "Nóbrega", "Guimarães", "Sá", "Leão",
    "Antunes", "Patrício", "Romão", "Estêvão", "Damásio", "Boaventura", "Quintão", "Cortês",
    "Mendonça", "Albuquerque", "Barbosa", "Rocha", "Dias", "Moreira", "Nascimento", "Cardoso",
    "Teixeira", "Correia", "Martins", "Vieira", "Castro", "Pinto", "Peçanha", "Tavares",
]
NOTAS = ["", "", "", "", "paga sempre no dia", "prefere áudio", "cliente indicado pela Márcia",
         "trocar para o plano anual", "só à noite", "mora em São João del-Rei"]
FORNECEDORES = [("Fornecedor Ágil", 12.5), ("Conexão Norte", 15.0), ("Sinal Paraná", 9.9),
                ("Rede São Jorge", 18.0), ("Telecom Açaí", 11.0), ("Sem Fio Ipê", 7.5)]
PLANOS = [  # nome, valor, ciclo, qtd, fornecedor (índice)
    ("Básico mensal", 29.9, "mensal", 1, 0), ("Completo mensal", 49.9, "mensal", 1, 1),
    ("Família mensal", 69.9, "mensal", 1, 2), ("Trimestral econômico", 79.9, "mensal", 3, 0),
    ("Semestral", 149.0, "mensal", 6, 3), ("Anual", 279.0, "mensal", 12, 4),
    ("Promoção 30 dias", 25.0, "dias", 30, 5), ("Premium mensal", 99.9, "mensal", 1, 3),
    ("Empresarial", 199.0, "mensal", 1, 1), ("Teste 15 dias", 15.0, "dias", 15, 5),
    ("Duo mensal", 39.9, "mensal", 1, 2), ("Ouro bimestral", 119.0, "mensal", 2, 4),
]
ORIGENS = ["Indicação"] * 4 + ["Instagram"] * 3 + ["WhatsApp"] * 2 + ["Facebook", "Google", "Outro", "", ""]
FORMAS = ["pix"] * 6 + ["dinheiro", "dinheiro", "cartao_credito", "cartao_debito", "transferencia", "boleto", "outro"]


def sem_acento(t):
    import unicodedata
    return "".join(c for c in unicodedata.normalize("NFD", t) if unicodedata.category(c) != "Mn")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("arquivo")
    ap.add_argument("--clientes", type=int, required=True)
    ap.add_argument("--pagamentos", type=int, default=20)
    ap.add_argument("--hoje", default="2026-06-15")
    ap.add_argument("--semente", type=int, default=7)
    ap.add_argument("--anos", type=float, default=3, help="how far back the clients and renewals go")
    a = ap.parse_args()
    rnd = random.Random(a.semente)
    hoje = dt.date.fromisoformat(a.hoje)
    inicio = hoje - dt.timedelta(days=int(a.anos * 365))

    db = sqlite3.connect(a.arquivo)
    db.execute("PRAGMA foreign_keys = ON")
    if db.execute("SELECT COUNT(*) FROM clientes").fetchone()[0]:
        sys.exit("o banco já tem clientes; use um arquivo novo")
    with db:
        db.execute("INSERT OR REPLACE INTO empresa (id, nome, telefone, cidade, estado, pix) VALUES "
                   "(1, 'Revenda Medição Ltda', '(11) 3333-4444', 'São Paulo', 'SP', 'medicao@exemplo.com.br')")
        for nome, custo in FORNECEDORES:
            db.execute("INSERT INTO fornecedores (nome, custo) VALUES (?, ?)", (nome, custo))
        for nome, valor, ciclo, qtd, f in PLANOS:
            db.execute("INSERT INTO planos (nome, valor, ciclo_tipo, ciclo_qtd, fornecedor_id) VALUES (?,?,?,?,?)",
                       (nome, valor, ciclo, qtd, f + 1))

        sql_pagamento = (
            "INSERT INTO pagamentos (data, cliente_id, cliente_nome, plano_id, plano_nome, fornecedor_id, "
            "fornecedor_nome, valor, custo, forma, vencimento_anterior, vencimento_novo, criado_em) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?, ? || ' 12:00:00')")
        total_pagamentos = 0
        for i in range(a.clientes):
            nome = f"{rnd.choice(PRIMEIROS)} {rnd.choice(SOBRENOMES)} {rnd.choice(SOBRENOMES)}"
            p = rnd.randrange(len(PLANOS)) if rnd.random() > 0.03 else None
            pn, valor, ciclo, qtd, f = PLANOS[p] if p is not None else ("", 35.0, "mensal", 1, rnd.randrange(6))
            custo = FORNECEDORES[f][1]
            telefone = "" if rnd.random() < 0.05 else f"({rnd.randint(11, 99)}) 9{rnd.randint(1000, 9999)}-{rnd.randint(1000, 9999)}"
            email = "" if rnd.random() < 0.3 else sem_acento(nome.split()[0]).lower() + f".{i}@exemplo.com.br"
            vencimento = hoje + dt.timedelta(days=rnd.randint(-45, 60))
            r = rnd.random()
            situacao = "ativo" if r < 0.88 else "pausado" if r < 0.95 else "cancelado"
            aviso = (hoje - dt.timedelta(days=rnd.randint(0, 10))).isoformat() if rnd.random() < 0.3 else None
            criado = (inicio + dt.timedelta(days=rnd.randint(0, max(1, (hoje - inicio).days * 9 // 10)))).isoformat() + " 10:00:00"
            # Where the client came from; a referral names an earlier client.
            origem = rnd.choice(ORIGENS)
            indicado = rnd.randint(1, i) if origem == "Indicação" and i > 0 and rnd.random() < 0.7 else None
            cur = db.execute(
                "INSERT INTO clientes (nome, telefone, email, plano_id, fornecedor_id, valor, custo, ciclo_tipo, "
                "ciclo_qtd, vencimento, dia_base, situacao, pausado_em, ultimo_aviso, observacao, criado_em, origem, "
                "indicado_por) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                (nome, telefone, email, p + 1 if p is not None else None, f + 1, valor, custo, ciclo, qtd,
                 vencimento.isoformat(), vencimento.day, situacao,
                 hoje.isoformat() if situacao == "pausado" else None, aviso, rnd.choice(NOTAS), criado, origem, indicado))
            cid = cur.lastrowid
            n = max(1, int(rnd.gauss(a.pagamentos, a.pagamentos / 5)))
            desde = dt.date.fromisoformat(criado[:10])
            datas = sorted(desde + dt.timedelta(days=rnd.randint(0, max(0, (hoje - desde).days))) for _ in range(n))
            # Appended client by client, as a file that grew from a spreadsheet brought in, or
            # from each client's history typed in: the date index then points all over the table.
            db.executemany(sql_pagamento, [
                (d.isoformat(), cid, nome, p + 1 if p is not None else None, pn, f + 1, FORNECEDORES[f][0], valor,
                 custo, rnd.choice(FORMAS), (d - dt.timedelta(days=2)).isoformat(),
                 (d + dt.timedelta(days=30)).isoformat(), d.isoformat()) for d in datas])
            total_pagamentos += n
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    print(f"{a.clientes} clientes, {total_pagamentos} pagamentos", file=sys.stderr)


if __name__ == "__main__":
    main()
