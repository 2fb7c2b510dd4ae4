#!/usr/bin/env python3
"""Times the core's heavy operations through the bridge beside their floors.

    tools/medir.py --vencora build/vencora --dados PASTA [--repeticoes 7] [--hoje 2026-06-15]
    tools/medir.py --vencora build/vencora --dados PASTA --so-ponte 5 [--antes OUTRO/vencora]

PASTA holds a vencora.db filled by tools/gerar_dados.py. Each operation is called
through `vencora --servidor` (POST /api/<op> with the token, one kept-open
connection) interleaved with its floors: the same answer done the plainest good way on the same
file (Python's sqlite3, rows fetched). The strict floor gives the same rows in the
product's order (ties by name in pt-BR order); the full-answer floor adds the counts and
sums the answer carries, one grouped query each; a period's queries run through the date
index or as a full scan, whichever is faster. The bare call's floor is tools/eco.c, built
here with cc, answering with the bridge's own bytes. The export's floor is the same rows written by the sqlite3 shell. Prints median and minimum of each, their ratio, the
answer's size and the process's resident memory before and after. Run by hand only.
"""
import argparse
import calendar
import concurrent.futures
import heapq
import http.client
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import tempfile
import time
import unicodedata
from datetime import date as dt_date_cls, timedelta

import medir_indicadores

JUNCAO = ("SELECT c.*, p.nome AS plano, f.nome AS fornecedor FROM clientes c "
          "LEFT JOIN planos p ON p.id = c.plano_id LEFT JOIN fornecedores f ON f.id = c.fornecedor_id")


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for linha in f:
            if linha.startswith("VmRSS:"):
                return int(linha.split()[1]) / 1024
    return 0.0


class Ponte:
    def __init__(self, vencora, dados, documentos, hoje):
        self.proc = subprocess.Popen([vencora, "--servidor", "--dados", dados, "--documentos", documentos,
                                      "--plataforma", "teste", "--hoje", hoje],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        endereco = self.proc.stdout.readline().strip()
        resto, self.token = endereco.split("#")
        self.porta = int(resto.rstrip("/").rsplit(":", 1)[1])
        self.con = self.nova_conexao()

    def nova_conexao(self):
        return http.client.HTTPConnection("127.0.0.1", self.porta, timeout=600)

    def chamar(self, op, args=None, con=None):
        # The bridge closes a kept-open connection after 2 s idle: open another then.
        try:
            return self._chamar(op, args, con or self.con)
        except (OSError, http.client.HTTPException):
            nova = self.nova_conexao()
            if con is None:
                self.con = nova
            return self._chamar(op, args, nova)

    def _chamar(self, op, args, con):
        corpo = json.dumps(args or {})
        con.request("POST", f"/api/{op}", corpo, {"X-Vencora-Token": self.token, "Content-Type": "application/json",
                                                  "Host": f"127.0.0.1:{self.porta}"})
        r = con.getresponse()
        dados = r.read()
        if r.status != 200:
            raise RuntimeError(f"{op}: {r.status} {dados[:200]!r}")
        return dados

    def fechar(self):
        self.proc.terminate()
        self.proc.wait()


def cpu_ms(pid):
    """Processor time (user + system) the process used so far, in ms."""
    with open(f"/proc/{pid}/stat") as f:
        campos = f.read().rsplit(")", 1)[1].split()
    return (int(campos[11]) + int(campos[12])) * 1000 / os.sysconf("SC_CLK_TCK")


def cronometrar(f):
    t = time.perf_counter()
    r = f()
    return (time.perf_counter() - t) * 1000, r


def intercalar(nome, op, piso, repeticoes, linhas, antes=None, piso_inteiro=None, entre=None):
    """`antes`, when given, runs before each timed call of `op`, untimed. `piso` is the strict
    floor (the same rows); `piso_inteiro`, when given, the floor of the whole answer (the rows
    and the counts and sums it carries): both are timed in the same turns. `entre`, when
    given, runs between the call and its floor, untimed."""
    op()
    piso()  # warm all
    if piso_inteiro:
        piso_inteiro()
    t_op, t_piso, t_inteiro, tamanho = [], [], [], 0
    for _ in range(repeticoes):
        if antes:
            antes()
        t, r = cronometrar(op)
        t_op.append(t)
        tamanho = len(r) if isinstance(r, (bytes, str)) else r
        if entre:
            entre()
        t, _ = cronometrar(piso)
        t_piso.append(t)
        if piso_inteiro:
            t, _ = cronometrar(piso_inteiro)
            t_inteiro.append(t)
    m_op, m_piso = statistics.median(t_op), statistics.median(t_piso)
    linhas.append((nome, m_op, min(t_op), m_piso, min(t_piso), m_op / m_piso if m_piso else float("nan"), tamanho))
    texto = f"  {nome}: {m_op:.1f} ms (piso {m_piso:.1f} ms"
    if piso_inteiro:
        m_i = statistics.median(t_inteiro)
        linhas.append((f"{nome} (piso: a resposta inteira)", m_op, min(t_op), m_i, min(t_inteiro),
                       m_op / m_i if m_i else float("nan"), tamanho))
        texto += f", resposta inteira {m_i:.1f} ms"
    print(texto + ")", flush=True)


def consultas(db, *pares):
    """A floor made of several queries, each (sql, params), all rows fetched."""
    return lambda: [db.execute(sql, p).fetchall() for sql, p in pares]


def pisos_painel(db, estado, p_dia, mes_atual):
    """The dashboard's floor: its first 50 late and 50 coming clients, the counts and sums of
    the active ones by `estado`, the paused count and the month's payments, a query each."""
    return consultas(
        db,
        (JUNCAO + " WHERE c.situacao = 'ativo' AND c.vencimento < :hoje ORDER BY c.vencimento, c.id LIMIT 50", p_dia),
        (JUNCAO + " WHERE c.situacao = 'ativo' AND c.vencimento >= :hoje AND c.vencimento <= date(:hoje, :janela) "
         "ORDER BY c.vencimento, c.id LIMIT 50", p_dia),
        (f"SELECT {estado} AS estado, COUNT(*), SUM(c.valor), SUM(c.valor - c.custo) FROM clientes c "
         "WHERE c.situacao = 'ativo' GROUP BY estado", p_dia),
        ("SELECT COUNT(*) FROM clientes WHERE situacao = 'pausado'", ()),
        ("SELECT COALESCE(SUM(valor), 0), COALESCE(SUM(custo), 0), COUNT(*) FROM pagamentos "
         "WHERE data >= ? AND data < ?", mes_atual))


def chave_nome(nome):
    """A name as the product compares it in pt-BR at the first level: accents and case left out."""
    return "".join(ch for ch in unicodedata.normalize("NFD", nome or "") if not unicodedata.combining(ch)).casefold()


def primeiros(db, onde, p, por_nome, n=100):
    """The first `n` rows of JUNCAO that pass `onde` in the product's order: due date, then the
    name in pt-BR order, then id (with `por_nome`: the name, then id). SQL's own order breaks
    ties by bytes, so the engine gives the due-date order with LIMIT and only the ties at the
    last date are sorted here; by name, the matching (id, name) pairs are sorted here."""
    if por_nome:
        pares = db.execute(f"SELECT c.id, c.nome FROM clientes c WHERE {onde}", p).fetchall()
        ids = [i for i, _ in heapq.nsmallest(n, pares, key=lambda r: (chave_nome(r[1]), r[0]))]
        if not ids:
            return []
        linhas = db.execute(JUNCAO + f" WHERE c.id IN ({','.join('?' * len(ids))})", ids).fetchall()
        posicao = {i: k for k, i in enumerate(ids)}
        return sorted(linhas, key=lambda r: posicao[r[0]])
    cursor = db.execute(JUNCAO + f" WHERE {onde} ORDER BY c.vencimento, c.id LIMIT {n}", p)
    nomes = [d[0] for d in cursor.description]
    VENC, NOME = nomes.index("vencimento"), nomes.index("nome")
    linhas = cursor.fetchall()
    if len(linhas) < n:
        return sorted(linhas, key=lambda r: (r[VENC], chave_nome(r[NOME]), r[0]))
    ultimo = linhas[-1][VENC]
    antes = [r for r in linhas if r[VENC] < ultimo]
    empate = db.execute(JUNCAO + f" WHERE ({onde}) AND c.vencimento = ?", tuple(p) + (ultimo,)).fetchall()
    return (sorted(antes, key=lambda r: (r[VENC], chave_nome(r[NOME]), r[0]))
            + sorted(empate, key=lambda r: (chave_nome(r[NOME]), r[0])))[:n]


def mais_rapida(db, sql, p, repeticoes=3):
    """`sql` through the date index as the engine plans it, or the same as a full scan of
    pagamentos (NOT INDEXED), whichever answers sooner on this file: the plainest good way."""
    varredura = sql.replace("FROM pagamentos", "FROM pagamentos NOT INDEXED")
    tempos = {}
    for texto in (sql, varredura):
        db.execute(texto, p).fetchall()
        tempos[texto] = min(cronometrar(lambda: db.execute(texto, p).fetchall())[0] for _ in range(repeticoes))
    return min(tempos, key=tempos.get)


def percentil(valores, p):
    v = sorted(valores)
    return v[min(len(v) - 1, int(round(p / 100 * (len(v) - 1))))]


def resposta_crua(ponte, op):
    """The bridge's whole answer to `op` (head and body) as bytes on the wire."""
    import socket
    s = socket.create_connection(("127.0.0.1", ponte.porta))
    s.sendall(f"POST /api/{op} HTTP/1.1\r\nHost: 127.0.0.1:{ponte.porta}\r\nX-Vencora-Token: {ponte.token}\r\n"
              "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}".encode())
    return ler_resposta(s)


def ler_resposta(s):
    dados = b""
    while b"\r\n\r\n" not in dados:
        dados += s.recv(65536)
    cabecalho, corpo = dados.split(b"\r\n\r\n", 1)
    n = next(int(l.split(b":")[1]) for l in cabecalho.split(b"\r\n") if l.lower().startswith(b"content-length:"))
    while len(corpo) < n:
        corpo += s.recv(65536)
    s.close()
    return cabecalho + b"\r\n\r\n" + corpo


def resposta_crua_lista(ponte):
    """The bridge's whole answer to the list's call of the 20 callers."""
    import socket
    corpo_pedido = json.dumps({"limite": 100, "busca": "ma"}).encode()
    s = socket.create_connection(("127.0.0.1", ponte.porta))
    s.sendall(f"POST /api/lista_clientes HTTP/1.1\r\nHost: 127.0.0.1:{ponte.porta}\r\nX-Vencora-Token: {ponte.token}"
              f"\r\nContent-Type: application/json\r\nContent-Length: {len(corpo_pedido)}\r\n\r\n".encode()
              + corpo_pedido)
    return ler_resposta(s)


class Eco:
    """tools/eco.c, built here, answering every request with `resposta` on a port of its own."""
    def __init__(self, resposta, pasta):
        binario = os.path.join(pasta, "eco")
        if not os.path.exists(binario):
            fonte = os.path.join(os.path.dirname(os.path.abspath(__file__)), "eco.c")
            subprocess.run(["cc", "-O2", "-pthread", fonte, "-o", binario], check=True)
        self.proc = subprocess.Popen([binario], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.proc.stdin.write(resposta)
        self.proc.stdin.close()
        self.porta = int(self.proc.stdout.readline())

    def fechar(self):
        self.proc.kill()
        self.proc.wait()


def linhas_da_ponte(ponte, repeticoes, simultaneos, linhas, notas, documentos):
    """The bridge's rows: many callers at once on the list, and a bare call against a loopback
    echo server answering the same request with the same bytes."""
    # Many pages at once on the client list, against the same callers at once on a loopback
    # server that answers each with the list's bytes.
    def uma_vez(_=None, porta=None):
        con = http.client.HTTPConnection("127.0.0.1", porta or ponte.porta, timeout=600)
        try:
            t, _ = cronometrar(lambda: ponte._chamar("lista_clientes", {"limite": 100, "busca": "ma"}, con))
        finally:
            con.close()
        return t

    eco_lista = Eco(resposta_crua_lista(ponte), documentos)
    try:
        so = [uma_vez() for _ in range(repeticoes)]
        tempos, tempos_eco = [], []
        with concurrent.futures.ThreadPoolExecutor(simultaneos) as ex:
            for _ in range(5):
                tempos += list(ex.map(uma_vez, range(simultaneos)))
                tempos_eco += list(ex.map(lambda _: uma_vez(porta=eco_lista.porta), range(simultaneos)))
    finally:
        eco_lista.fechar()
    p50_um, p50_todos, p99_todos = statistics.median(so), statistics.median(tempos), percentil(tempos, 99)
    p50_eco, p99_eco = statistics.median(tempos_eco), percentil(tempos_eco, 99)
    linhas.append((f"{simultaneos} simultâneos em lista_clientes (p50; piso: um só)", p50_todos, min(tempos),
                   p50_um, min(so), p50_todos / p50_um, 0))
    linhas.append((f"{simultaneos} simultâneos em lista_clientes (p99; piso: o p50 deles)", p99_todos,
                   max(tempos), p50_todos, min(tempos), p99_todos / p50_todos, 0))
    linhas.append((f"{simultaneos} simultâneos em lista_clientes (p50; piso: {simultaneos} simultâneos no eco em C)",
                   p50_todos, min(tempos), p50_eco, min(tempos_eco), p50_todos / p50_eco, 0))
    linhas.append((f"{simultaneos} simultâneos em lista_clientes (p99; piso: p99 de {simultaneos} no eco em C)",
                   p99_todos, max(tempos), p99_eco, max(tempos_eco), p99_todos / p99_eco, 0))
    # Where the processor time of those calls goes: the program's and this client's own
    # (connection, request, reading the answer), over many calls kept 20 at a time.
    n_cpu = 50 * simultaneos
    c_prog, c_cli = cpu_ms(ponte.proc.pid), os.times()
    with concurrent.futures.ThreadPoolExecutor(simultaneos) as ex:
        list(ex.map(uma_vez, range(n_cpu)))
    c_cli2 = os.times()
    cpu_prog = (cpu_ms(ponte.proc.pid) - c_prog) / n_cpu
    cpu_cli = ((c_cli2.user + c_cli2.system) - (c_cli.user + c_cli.system)) * 1000 / n_cpu
    notas.append(f"{simultaneos} simultâneos: processador por chamada {cpu_prog:.2f} ms do programa + "
                 f"{cpu_cli:.2f} ms deste cliente, {os.cpu_count()} núcleos")

    # The bridge's own cost: a call that reads one small row, against a loopback server in C
    # that answers the same request with the same bytes (head and body): in a tight loop, and
    # spaced out as a user's calls are.
    eco = Eco(resposta_crua(ponte, "ler_empresa"), documentos)
    con_eco = [http.client.HTTPConnection("127.0.0.1", eco.porta, timeout=60)]

    def chamar_eco():
        try:
            return ponte._chamar("ler_empresa", None, con_eco[0])
        except (OSError, http.client.HTTPException):
            con_eco[0] = http.client.HTTPConnection("127.0.0.1", eco.porta, timeout=60)
            return ponte._chamar("ler_empresa", None, con_eco[0])

    try:
        intercalar("chamada mínima (ler_empresa; piso: servidor de eco em C)", lambda: ponte.chamar("ler_empresa"),
                   chamar_eco, repeticoes * 3, linhas)
        intercalar("chamada mínima espaçada, 100 ms entre chamadas (ler_empresa; piso: o eco em C, espaçado)",
                   lambda: ponte.chamar("ler_empresa"), chamar_eco, repeticoes * 3, linhas,
                   antes=lambda: time.sleep(0.1), entre=lambda: time.sleep(0.1))
    finally:
        eco.fechar()


def dt_date(texto):
    return dt_date_cls.fromisoformat(texto)


def escrever_extrato(db, caminho, hoje, n=2000, semente=11):
    """A Nubank export of `n` lines over the 30 days before `hoje`, from the file's own active
    clients: most pay their fee under their own name, some two fees at once or with the name
    cut short, some are debits. Deterministic."""
    import random
    rnd = random.Random(semente)
    h = dt_date(hoje)
    clientes = db.execute("SELECT nome, valor FROM clientes WHERE situacao = 'ativo' ORDER BY id").fetchall()
    linhas = ["Data,Valor,Identificador,Descrição"]
    for i in range(n):
        data = (h - timedelta(days=rnd.randint(0, 29))).isoformat()
        nome, valor = rnd.choice(clientes)
        r = rnd.random()
        if r < 0.1:
            linhas.append(f"{data},-{rnd.randint(500, 9000) / 100:.2f},m{i},Transferência enviada pelo Pix - LOJA {i} - "
                          "•••.111.222-•• - BANCO")
            continue
        if r < 0.2:
            valor *= 2
        if r > 0.9:
            nome = nome[:14]
        linhas.append(f"{data},{valor:.2f},m{i},Transferência recebida pelo Pix - {nome.upper()} - •••.425.936-•• - "
                      "BANCO (0033) Agência: 1 Conta: 2-3")
    with open(caminho, "w", encoding="utf-8") as f:
        f.write("\n".join(linhas) + "\n")
    return [(l.split(",")[0], float(l.split(",")[1])) for l in linhas[1:]]


def pico_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for linha in f:
            if linha.startswith("VmHWM:"):
                return int(linha.split()[1]) / 1024
    return 0.0


def medir_extrato(a, documentos, hoje, linhas, notas):
    """escolher_extrato on a 2,000-line statement (read, every credit matched against every
    client) in a program of its own, beside the strict floor: for each credit one indexed
    query for the active clients with that fee whose due date is open at its date, the nine
    nearest (as many as a review shows), on a copy of the file with an index on
    clientes(situacao, valor, vencimento). The memory is the program's peak during the calls
    over what it held before them."""
    arquivo = os.path.join(a.dados, "vencora.db")
    db = sqlite3.connect(f"file:{arquivo}?mode=ro", uri=True)
    caminho = os.path.join(documentos, "extrato.csv")
    creditos = [(d, v) for d, v in escrever_extrato(db, caminho, hoje) if v > 0]
    db.close()
    copia = os.path.join(documentos, "piso_extrato.db")
    fonte = sqlite3.connect(f"file:{arquivo}?mode=ro", uri=True)
    fonte.execute("VACUUM INTO ?", (copia,))
    fonte.close()
    piso_db = sqlite3.connect(copia)
    piso_db.execute("CREATE INDEX piso_valor ON clientes(situacao, valor, vencimento)")
    alerta = "+5 days"

    def piso():
        return [piso_db.execute("SELECT id, nome, cpf_cnpj, valor, vencimento FROM clientes WHERE situacao = 'ativo' "
                                "AND valor = ? AND vencimento <= date(?, ?) ORDER BY vencimento DESC LIMIT 9",
                                (v, d, alerta)).fetchall()
                for d, v in creditos]

    ponte = Ponte(a.vencora, a.dados, documentos, hoje)
    try:
        ponte.chamar("ler_configuracoes")
        antes = rss_mb(ponte.proc.pid)

        def op():
            ponte.chamar("teste_responder_dialogo", {"caminho": caminho})
            return ponte.chamar("escolher_extrato")

        intercalar("escolher_extrato: 2.000 linhas (piso: 1 consulta indexada por crédito, os 9 mais perto)", op, piso,
                   a.repeticoes, linhas)
        notas.append(f"escolher_extrato: memória residente {antes:.0f} MB antes, pico {pico_mb(ponte.proc.pid):.0f} MB "
                     f"durante as chamadas ({pico_mb(ponte.proc.pid) - antes:.0f} MB a mais)")
    finally:
        ponte.fechar()
        piso_db.close()
        os.remove(copia)


def so_ponte(a, documentos):
    """The bridge's rows alone, a.so_ponte turns; with --antes, both builds in turns (each turn a
    fresh program of each, the first of them alternating). Medians over the turns."""
    builds = [("depois", a.vencora)] + ([("antes", a.antes)] if a.antes else [])
    por_build = {nome: {} for nome, _ in builds}
    print(f"carga (1, 5, 15 min) no início: {os.getloadavg()}", flush=True)
    for volta in range(a.so_ponte):
        for nome, vencora in (builds if volta % 2 == 0 else builds[::-1]):
            ponte = Ponte(vencora, a.dados, documentos, a.hoje)
            linhas, notas = [], []
            try:
                ponte.chamar("ler_configuracoes")
                linhas_da_ponte(ponte, a.repeticoes, a.simultaneos, linhas, notas, documentos)
            finally:
                ponte.fechar()
            for linha in linhas:
                por_build[nome].setdefault(linha[0], []).append(linha)
            print(f"volta {volta + 1}, {nome}: " + "; ".join(f"{l[0]}: {l[1]:.2f} / {l[3]:.2f} = {l[5]:.2f}" for l in linhas)
                  + " — " + "; ".join(notas), flush=True)
    print(f"carga (1, 5, 15 min) no fim: {os.getloadavg()}")
    print()
    print("| Operação | programa | mediana ms | piso mediana ms | razão (mediana das voltas) | razões |")
    print("|---|---|---|---|---|---|")
    for nome_linha in por_build[builds[0][0]]:
        for nome, _ in builds:
            v = por_build[nome][nome_linha]
            razoes = sorted(l[5] for l in v)
            print(f"| {nome_linha} | {nome} | {statistics.median(l[1] for l in v):.2f} | "
                  f"{statistics.median(l[3] for l in v):.2f} | {statistics.median(razoes):.2f} | "
                  f"{razoes[0]:.2f}–{razoes[-1]:.2f} |")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vencora", required=True)
    ap.add_argument("--dados", required=True)
    ap.add_argument("--repeticoes", type=int, default=7)
    ap.add_argument("--hoje", default="2026-06-15")
    ap.add_argument("--simultaneos", type=int, default=20)
    ap.add_argument("--so-criar", action="store_true", help="only let the program create the empty database")
    ap.add_argument("--antes", help="another build (e.g. the one before a change): start-up timed against it")
    ap.add_argument("--so-extrato", action="store_true", help="only the bank statement's case")
    ap.add_argument("--so-indicadores", action="store_true",
                    help="only the indicators' first read in fresh programs against the grouped-SQL floor")
    ap.add_argument("--so-ponte", type=int, metavar="VOLTAS",
                    help="only the bridge's rows (many callers, a bare call), VOLTAS turns, in turns with --antes")
    a = ap.parse_args()
    arquivo = os.path.join(a.dados, "vencora.db")
    hoje = a.hoje
    ano, mes = int(hoje[:4]), int(hoje[5:7])
    documentos = tempfile.mkdtemp(prefix="medir-docs-")
    if a.so_extrato or a.so_indicadores:
        linhas, notas = [], []
        try:
            if a.so_extrato:
                medir_extrato(a, documentos, hoje, linhas, notas)
            else:
                medir_indicadores.medir(Ponte, cronometrar, a, arquivo, documentos, hoje, linhas, notas)
        finally:
            shutil.rmtree(documentos, ignore_errors=True)
        for nome, med, mn, pmed, pmn, razao, tam in linhas:
            print(f"| {nome} | {med:.1f} | {mn:.1f} | {pmed:.1f} | {pmn:.1f} | {razao:.2f} | {tam / 1024:.0f} KB |")
        for nota in notas:
            print(nota)
        return
    if a.so_ponte:
        try:
            so_ponte(a, documentos)
        finally:
            shutil.rmtree(documentos, ignore_errors=True)
        return
    ponte = Ponte(a.vencora, a.dados, documentos, hoje)
    if a.so_criar:
        ponte.chamar("ler_configuracoes")
        ponte.fechar()
        shutil.rmtree(documentos, ignore_errors=True)
        return
    db = sqlite3.connect(f"file:{arquivo}?mode=ro", uri=True)
    linhas, notas = [], []
    try:
        ponte.chamar("ler_configuracoes")
        rss_antes = rss_mb(ponte.proc.pid)
        n_clientes = db.execute("SELECT COUNT(*) FROM clientes").fetchone()[0]
        n_pag = db.execute("SELECT COUNT(*) FROM pagamentos").fetchone()[0]
        print(f"{n_clientes} clientes, {n_pag} pagamentos; resident {rss_antes:.0f} MB", flush=True)

        def q(sql, *p):
            return lambda: db.execute(sql, p).fetchall()

        alerta_dias = int(json.loads(ponte.chamar("ler_configuracoes")).get("dias_alerta", "5") or 0)
        # Each client's state for today, as the list's chips count them.
        estado = ("CASE WHEN c.situacao = 'pausado' THEN 'pausado' WHEN c.situacao = 'cancelado' THEN 'cancelado' "
                  "WHEN c.vencimento < :hoje THEN 'vencido' WHEN c.vencimento = :hoje THEN 'hoje' "
                  "WHEN c.vencimento <= date(:hoje, :janela) THEN 'proximo' ELSE 'em_dia' END")
        p_dia = {"hoje": hoje, "janela": f"+{alerta_dias} days"}
        chips = (f"SELECT {estado} AS estado, COUNT(*) FROM clientes c GROUP BY estado", p_dia)

        def lista_pisos(onde, por_nome, p=()):
            """The strict floor (the same 100 rows, in the product's order) and the whole
            answer's (those rows, the chips' counts, and the count and sums of every row that
            passes)."""
            somas = (f"SELECT COUNT(*), SUM(c.valor), SUM(c.valor - c.custo) FROM clientes c WHERE {onde}", p)
            estrito = lambda: primeiros(db, onde, p, por_nome)  # noqa: E731
            outras = consultas(db, chips, somas)
            return estrito, lambda: (estrito(), outras())

        def lista(nome, args, onde, por_nome=False, p=()):
            estrito, inteiro = lista_pisos(onde, por_nome, p)
            # A floor that returns other rows is not the same answer.
            dela = [l["id"] for l in json.loads(ponte.chamar("lista_clientes", dict(limite=100, **args)))["linhas"]]
            do_piso = [r[0] for r in estrito()]
            if dela != do_piso:
                print(f"  AVISO: o piso de {nome} devolve outras linhas ({sum(a != b for a, b in zip(dela, do_piso))} "
                      f"posições diferentes, {len(dela)} / {len(do_piso)} linhas)", flush=True)
            intercalar(nome, lambda: ponte.chamar("lista_clientes", dict(limite=100, **args)), estrito, a.repeticoes,
                       linhas, piso_inteiro=inteiro)

        ativos = "c.situacao NOT IN ('pausado', 'cancelado')"
        # The client list: the first part of 100 rows, as the page asks.
        lista("lista_clientes padrão", {}, ativos)
        piso_lista, _ = lista_pisos(ativos, False)
        for k in range(1, 6):
            b = "maria"[:k]
            like = f"%{b}%"
            lista(f"lista_clientes busca \"{b}\"", {"busca": b},
                  ativos + " AND (c.nome LIKE ? OR c.email LIKE ? OR c.observacao LIKE ?)", False, (like, like, like))
        lista("lista_clientes \"ma\" + plano + nome", {"busca": "ma", "plano_id": 2, "ordem": "nome_asc"},
              ativos + " AND c.plano_id = 2 AND (c.nome LIKE '%ma%' OR c.email LIKE '%ma%' OR c.observacao LIKE '%ma%')",
              True)

        # The dashboard: the first 50 late and 50 coming clients, the counts and sums of the
        # active ones by state, and the month's payments, one grouped query each.
        mes_atual = (f"{ano:04d}-{mes:02d}", f"{ano:04d}-{mes + 1:02d}" if mes < 12 else f"{ano + 1:04d}-01")
        piso_painel = pisos_painel(db, estado, p_dia, mes_atual)
        intercalar("resumo_painel", lambda: ponte.chamar("resumo_painel", {"hora": 10}), piso_painel, a.repeticoes,
                   linhas)
        # The billing queue: its first 50 rows, their count and sum, and the queue's ids (the
        # clients not reminded today that have a phone to be reminded at), in its order.
        cobranca = "c.situacao = 'ativo' AND c.vencimento <= date(:hoje, :janela)"
        piso_fila = consultas(
            db, ("SELECT COUNT(*), SUM(c.valor) FROM clientes c WHERE " + cobranca, p_dia),
            ("SELECT c.id FROM clientes c WHERE " + cobranca + " AND (c.ultimo_aviso IS NULL OR c.ultimo_aviso <> :hoje) "
             "AND c.telefone <> '' ORDER BY c.vencimento, c.id", p_dia))
        intercalar("listar_cobrancas", lambda: ponte.chamar("listar_cobrancas"),
                   lambda: (primeiros(db, cobranca.replace(":hoje", "?").replace(":janela", "?"),
                                      (hoje, f"+{alerta_dias} days"), False, 50), piso_fila()),
                   a.repeticoes, linhas)

        inicio_mes = f"{ano:04d}-{mes:02d}"
        fim_mes = f"{ano:04d}-{mes + 1:02d}" if mes < 12 else f"{ano + 1:04d}-01"
        def pisos_relatorio(de, ate, mensal):
            """Strict: the period's figures by plan, supplier and method in one grouped query.
            Whole: one grouped query by plan, supplier, method and bar (day or month), the
            table's first 100 rows and, for a month, its clients due by status. Each through
            the date index or as a full scan, whichever is faster on this file."""
            p = (de, ate)
            grupos = mais_rapida(db, "SELECT plano_nome, fornecedor_nome, forma, COUNT(*), SUM(valor), SUM(custo) "
                                 "FROM pagamentos WHERE data >= ? AND data < ? GROUP BY 1, 2, 3", p)
            barras = mais_rapida(db, "SELECT plano_nome, fornecedor_nome, forma, "
                                 f"substr(data, 1, {10 if mensal else 7}), COUNT(*), SUM(valor), SUM(custo) "
                                 "FROM pagamentos WHERE data >= ? AND data < ? GROUP BY 1, 2, 3, 4", p)
            primeiros_100 = ("SELECT * FROM pagamentos WHERE data >= ? AND data < ? ORDER BY data DESC, id DESC "
                             "LIMIT 100", p)
            partes = [(barras, p), primeiros_100]
            if mensal:
                partes.append(("SELECT situacao, vencimento < ?, COUNT(*), SUM(valor), SUM(custo) FROM clientes "
                               "WHERE vencimento >= ? AND vencimento < ? GROUP BY 1, 2", (hoje,) + p))
            return consultas(db, (grupos, p)), consultas(db, *partes)

        def relatorio(nome, ano_r, mes_r, antes=None):
            faixa = ((f"{ano_r:04d}-{mes_r:02d}", fim_mes) if mes_r else (f"{ano_r}", f"{ano_r + 1}"))
            estrito, inteiro = pisos_relatorio(*faixa, bool(mes_r))
            intercalar(nome, lambda: ponte.chamar("relatorio_faturamento", {"ano": ano_r, "mes": mes_r}), estrito,
                       a.repeticoes, linhas, antes, inteiro)

        relatorio("relatorio_faturamento mês", ano, mes)
        ano_passado = ano - 1
        relatorio("relatorio_faturamento ano", ano_passado, 0)

        def relatorio_depois(de_que, ano_r, mes_r, antes):
            nome = "mês" if mes_r else ("ano corrente" if ano_r == ano else "ano")
            relatorio(f"relatorio_faturamento {nome}, após {de_que}", ano_r, mes_r, antes)

        # The same right after a setting is saved (the alert window one day longer, then back;
        # saving a value unchanged writes nothing): no figure of the report depends on it.
        alerta = int(json.loads(ponte.chamar("ler_configuracoes")).get("dias_alerta", "3"))
        gravacoes = [0]

        def gravar(valor=None):
            gravacoes[0] += 1
            ponte.chamar("gravar_configuracao",
                         {"chave": "dias_alerta", "valor": str(alerta + gravacoes[0] % 2 if valor is None else valor)})

        relatorio_depois("gravar uma configuração", ano, mes, gravar)
        relatorio_depois("gravar uma configuração", ano_passado, 0, gravar)

        # The indicators page for this month: first read (a setting saved before each, so
        # nothing is kept) against what any answer must read, straight on the engine: the
        # clients, the state history and one pass over the payments' columns the figures use,
        # nothing done per row; then kept, and the client list of one of its bars.
        ultimo = f"{inicio_mes}-{calendar.monthrange(ano, mes)[1]:02d}"
        centavos = "CAST(ROUND(valor * 100) AS INTEGER)"
        piso_indicadores = consultas(
            db,
            (f"SELECT id, situacao, vencimento, ciclo_tipo, origem, {centavos}, ciclo_qtd, substr(criado_em, 1, 10) "
             "FROM clientes ORDER BY id", ()),
            ("SELECT cliente_id, data, situacao FROM situacoes_cliente ORDER BY cliente_id, data, id", ()),
            (f"SELECT COUNT(*), MAX(cliente_id), MAX(data), MAX(vencimento_novo), MAX(vencimento_anterior), "
             f"SUM({centavos}), SUM(CAST(ROUND(custo * 100) AS INTEGER)) FROM pagamentos", ()))
        periodo = {"inicio": inicio_mes + "-01", "fim": ultimo}
        intercalar("indicadores do mês, primeira leitura", lambda: ponte.chamar("indicadores", periodo),
                   piso_indicadores, a.repeticoes, linhas, gravar)
        intercalar("indicadores do mês, guardados", lambda: ponte.chamar("indicadores", periodo),
                   consultas(db, ("SELECT valor FROM configuracoes WHERE chave = 'dias_alerta'", ())), a.repeticoes,
                   linhas)
        mes_passado = f"{ano - 1:04d}-12" if mes == 1 else f"{ano:04d}-{mes - 1:02d}"
        piso_lista_grupo = consultas(db, (JUNCAO + " ORDER BY c.vencimento, c.id LIMIT 100", ()))
        intercalar("lista_clientes dos perdidos de um mês, guardados",
                   lambda: ponte.chamar("lista_clientes", {"filtro": "todos", "grupo": "perdidos", "mes": mes_passado,
                                                           "limite": 100}),
                   piso_lista_grupo, a.repeticoes, linhas)
        gravar(alerta)
        # And right after a renewal recorded today, then undone, in turns (a payment of this
        # month and year, and the client's due date, each time): their figures change.
        cliente = db.execute("SELECT id FROM clientes WHERE situacao = 'ativo' ORDER BY id LIMIT 1").fetchone()
        renovado = []

        def renovar():
            if renovado:
                ponte.chamar("desfazer_renovacao", {"id": renovado.pop()})
            else:
                renovado.append(json.loads(ponte.chamar("registrar_renovacao", {
                    "cliente": cliente[0], "valor": 35, "custo": 10, "forma": "pix", "data": hoje,
                    "vencimentoNovo": f"{ano + 1:04d}-01-10"})))

        relatorio_depois("uma renovação", ano, mes, renovar)
        relatorio_depois("uma renovação", ano, 0, renovar)
        # The client list after the same: the renewed client's due date moved.
        intercalar("lista_clientes padrão, após uma renovação", lambda: ponte.chamar("lista_clientes", {"limite": 100}),
                   piso_lista, a.repeticoes, linhas, renovar)
        if renovado:
            renovar()

        saida = os.path.join(documentos, "faturamento.csv")
        saida_piso = os.path.join(documentos, "piso.csv")

        def exportar():
            ponte.chamar("teste_responder_dialogo", {"caminho": saida})
            ponte.chamar("exportar_faturamento", {"ano": ano_passado, "mes": 0})
            return os.path.getsize(saida)

        sql_export = ("SELECT data, cliente_nome, plano_nome, fornecedor_nome, forma, valor, custo, valor - custo, "
                      "vencimento_anterior, vencimento_novo FROM pagamentos "
                      f"WHERE data >= '{ano_passado}' AND data < '{ano}' ORDER BY data DESC, id DESC")

        def exportar_piso():
            with open(saida_piso, "wb") as f:
                subprocess.run(["sqlite3", "-readonly", "-separator", ";", "-csv", arquivo, sql_export], stdout=f,
                               check=True)
            return os.path.getsize(saida_piso)

        intercalar("exportar_faturamento ano", exportar, exportar_piso, max(3, a.repeticoes // 2), linhas)

        # Manual backup (the copy, its check and the rename) beside the engine's own copy.
        copia, copia_piso = os.path.join(documentos, "copia.db"), os.path.join(documentos, "piso.db")

        def backup():
            ponte.chamar("teste_responder_dialogo", {"caminho": copia})
            ponte.chamar("fazer_backup")
            return os.path.getsize(copia)

        def backup_piso():
            if os.path.exists(copia_piso):
                os.remove(copia_piso)
            outra = sqlite3.connect(f"file:{arquivo}?mode=ro", uri=True)
            outra.execute("VACUUM INTO ?", (copia_piso,))
            outra.close()
            return os.path.getsize(copia_piso)

        intercalar("fazer_backup (piso: VACUUM INTO)", backup, backup_piso, max(3, a.repeticoes // 2), linhas)

        # A receipt of the newest payment, drawn and saved, beside reading its row.
        ultimo = db.execute("SELECT MAX(id) FROM pagamentos").fetchone()[0]
        intercalar("gerar_recibo", lambda: ponte.chamar("gerar_recibo", {"id": ultimo}),
                   q("SELECT * FROM pagamentos WHERE id = ?", ultimo), a.repeticoes, linhas)

        linhas_da_ponte(ponte, a.repeticoes, a.simultaneos, linhas, notas, documentos)
        intercalar("chamada mínima (ler_empresa; piso: ler a linha)", lambda: ponte.chamar("ler_empresa"),
                   q("SELECT * FROM empresa"), a.repeticoes * 3, linhas)

        # Five years, each kept beside the others: every payment of the file in memory at once.
        for k in range(5):
            con = ponte.nova_conexao()
            ponte.chamar("relatorio_faturamento", {"ano": ano - k, "mes": 0}, con)
            con.close()
        time.sleep(0.5)
        rss_depois = rss_mb(ponte.proc.pid)
    finally:
        ponte.fechar()
    # In a program of its own: a second one cannot open the same file beside the first.
    medir_extrato(a, documentos, hoje, linhas, notas)

    # A slow call beside quick ones: on a program just started (nothing kept but the
    # client list), the year report read for the first time, while the page's quick calls
    # (list, dashboard, queue) go on, each against the same call on the same program alone.
    # The first month report of each such program is timed against its grouped SQL.
    rapidas = [("lista_clientes", {"limite": 100}), ("resumo_painel", {"hora": 10}), ("listar_cobrancas", {})]
    sozinhas, durante, primeiros_meses, pisos_mes, anos = [], [], [], [], []
    _, piso_mes_inteiro = pisos_relatorio(*mes_atual, True)
    for _ in range(max(3, a.repeticoes // 2)):
        p = Ponte(a.vencora, a.dados, documentos, hoje)
        try:
            p.chamar("lista_clientes", {"limite": 100})
            # Before the dashboard, which keeps the same month's rows.
            t, _ = cronometrar(lambda: p.chamar("relatorio_faturamento", {"ano": ano, "mes": mes}))
            primeiros_meses.append(t)
            pisos_mes.append(cronometrar(piso_mes_inteiro)[0])
            for op, args in rapidas:
                p.chamar(op, args)
            for _ in range(3):
                for op, args in rapidas:
                    sozinhas.append(cronometrar(lambda: p.chamar(op, args))[0])
            with concurrent.futures.ThreadPoolExecutor(1) as ex:
                con = p.nova_conexao()
                lento = ex.submit(cronometrar, lambda: p.chamar("relatorio_faturamento", {"ano": ano - 1, "mes": 0}, con))
                while not lento.done():
                    for op, args in rapidas:
                        if not lento.done():
                            durante.append(cronometrar(lambda: p.chamar(op, args))[0])
                anos.append(lento.result()[0])
                con.close()
        finally:
            p.fechar()
    if durante:
        m_s, m_d = statistics.median(sozinhas), statistics.median(durante)
        linhas.append(("chamadas rápidas durante o 1º relatório de um ano (p50; piso: sozinhas)", m_d, min(durante), m_s,
                       min(sozinhas), m_d / m_s, 0))
        p99_d, p99_s = percentil(durante, 99), percentil(sozinhas, 99)
        linhas.append(("chamadas rápidas durante o 1º relatório de um ano (p99; piso: p99 sozinhas)", p99_d,
                       max(durante), p99_s, max(sozinhas), p99_d / p99_s, 0))
    notas.append(f"1º relatório de um ano (num programa recém-aberto): mediana {statistics.median(anos):.0f} ms; "
                 f"{len(durante)} chamadas rápidas durante ele")
    medir_indicadores.medir(Ponte, cronometrar, a, arquivo, documentos, hoje, linhas, notas)
    m_pm, m_pp = statistics.median(primeiros_meses), statistics.median(pisos_mes)
    linhas.append(("relatorio_faturamento mês, 1ª leitura (piso: a resposta inteira em SQL agrupado)", m_pm,
                   min(primeiros_meses), m_pp, min(pisos_mes), m_pm / m_pp, 0))

    # Start-up: from starting the program to its first answer; against another build when
    # given, else against the same program on an empty file.
    vazio = tempfile.mkdtemp(prefix="medir-vazio-")

    def partida(vencora, dados=a.dados):
        t = time.perf_counter()
        p = Ponte(vencora, dados, documentos, hoje)
        p.chamar("ler_configuracoes")
        ms = (time.perf_counter() - t) * 1000
        p.fechar()
        return ms

    try:
        partida(a.vencora, vazio)  # creates the empty file
        t_depois, t_antes = [], []
        for _ in range(a.repeticoes):
            t_depois.append(partida(a.vencora))
            t_antes.append(partida(a.antes) if a.antes else partida(a.vencora, vazio))
        piso_nome = "o outro programa" if a.antes else "o mesmo programa com um arquivo vazio"
        m_d, m_a = statistics.median(t_depois), statistics.median(t_antes)
        linhas.append((f"partida até a primeira resposta (piso: {piso_nome})", m_d, min(t_depois), m_a, min(t_antes),
                       m_d / m_a, 0))
    finally:
        shutil.rmtree(documentos, ignore_errors=True)
        shutil.rmtree(vazio, ignore_errors=True)

    db.close()
    print()
    print(f"| Operação ({n_clientes} clientes, {n_pag} pagamentos) | mediana ms | mín ms | piso mediana ms | "
          "piso mín ms | razão | resposta |")
    print("|---|---|---|---|---|---|---|")
    for nome, med, mn, pmed, pmn, razao, tam in linhas:
        tam_txt = f"{tam / 1024:.0f} KB" if tam else "—"
        print(f"| {nome} | {med:.1f} | {mn:.1f} | {pmed:.1f} | {pmn:.1f} | {razao:.2f} | {tam_txt} |")
    print(f"| memória residente: antes / depois de 5 relatórios de anos diferentes em conexões novas | {rss_antes:.0f} MB | "
          f"{rss_depois:.0f} MB | | | | |")
    for nota in notas:
        print(f"\n{nota}")


if __name__ == "__main__":
    main()
