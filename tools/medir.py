#!/usr/bin/env python3
"""Times the core's heavy operations through the bridge beside their floors.

    tools/medir.py --vencora build/vencora --dados PASTA [--repeticoes 7] [--hoje 2026-06-15]

PASTA holds a vencora.db filled by tools/gerar_dados.py. Each operation is called
through `vencora --servidor` (POST /api/<op> with the token, one kept-open
connection) interleaved with its floor: the closest single SQL query on the same file
(Python's sqlite3, rows fetched), or for the export the same rows written by the
sqlite3 command-line shell. Prints median and minimum of each, their ratio, the
answer's size and the process's resident memory before and after. Run by hand only.
"""
import argparse
import concurrent.futures
import http.client
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import tempfile
import time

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


def intercalar(nome, op, piso, repeticoes, linhas, antes=None):
    """`antes`, when given, runs before each timed call of `op`, untimed."""
    op()
    piso()  # warm both
    t_op, t_piso, tamanho = [], [], 0
    for _ in range(repeticoes):
        if antes:
            antes()
        t, r = cronometrar(op)
        t_op.append(t)
        tamanho = len(r) if isinstance(r, (bytes, str)) else r
        t, _ = cronometrar(piso)
        t_piso.append(t)
    m_op, m_piso = statistics.median(t_op), statistics.median(t_piso)
    linhas.append((nome, m_op, min(t_op), m_piso, min(t_piso), m_op / m_piso if m_piso else float("nan"), tamanho))
    print(f"  {nome}: {m_op:.1f} ms (piso {m_piso:.1f} ms)", flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vencora", required=True)
    ap.add_argument("--dados", required=True)
    ap.add_argument("--repeticoes", type=int, default=7)
    ap.add_argument("--hoje", default="2026-06-15")
    ap.add_argument("--simultaneos", type=int, default=20)
    ap.add_argument("--so-criar", action="store_true", help="only let the program create the empty database")
    ap.add_argument("--antes", help="another build (e.g. the one before a change): start-up timed against it")
    a = ap.parse_args()
    arquivo = os.path.join(a.dados, "vencora.db")
    hoje = a.hoje
    ano, mes = int(hoje[:4]), int(hoje[5:7])
    documentos = tempfile.mkdtemp(prefix="medir-docs-")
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

        # The client list: the first part of 100 rows, as the page asks.
        piso_lista = q(JUNCAO + " ORDER BY c.vencimento")
        intercalar("lista_clientes padrão", lambda: ponte.chamar("lista_clientes", {"limite": 100}), piso_lista,
                   a.repeticoes, linhas)
        for k in range(1, 6):
            b = "maria"[:k]
            like = f"%{b}%"
            intercalar(f"lista_clientes busca \"{b}\"",
                       lambda b=b: ponte.chamar("lista_clientes", {"limite": 100, "busca": b}),
                       q(JUNCAO + " WHERE c.situacao = 'ativo' AND (c.nome LIKE ? OR c.email LIKE ? OR c.observacao "
                         "LIKE ?) ORDER BY c.vencimento", like, like, like), a.repeticoes, linhas)
        intercalar("lista_clientes \"ma\" + plano + nome",
                   lambda: ponte.chamar("lista_clientes", {"limite": 100, "busca": "ma", "plano_id": 2,
                                                           "ordem": "nome_asc"}),
                   q(JUNCAO + " WHERE c.plano_id = 2 AND c.nome LIKE '%ma%' ORDER BY c.nome"), a.repeticoes, linhas)

        intercalar("resumo_painel", lambda: ponte.chamar("resumo_painel", {"hora": 10}),
                   q(JUNCAO + " WHERE c.situacao = 'ativo' ORDER BY c.vencimento"), a.repeticoes, linhas)
        intercalar("listar_cobrancas", lambda: ponte.chamar("listar_cobrancas"),
                   q(JUNCAO + " WHERE c.situacao = 'ativo' AND c.vencimento <= date(?, '+5 days') "
                     "ORDER BY c.vencimento, c.nome", hoje), a.repeticoes, linhas)

        inicio_mes = f"{ano:04d}-{mes:02d}"
        fim_mes = f"{ano:04d}-{mes + 1:02d}" if mes < 12 else f"{ano + 1:04d}-01"
        agregado = "SELECT COUNT(*), SUM(valor), SUM(custo) FROM pagamentos WHERE data >= ? AND data < ?"
        intercalar("relatorio_faturamento mês", lambda: ponte.chamar("relatorio_faturamento", {"ano": ano, "mes": mes}),
                   q(agregado, inicio_mes, fim_mes), a.repeticoes, linhas)
        ano_passado = ano - 1
        intercalar("relatorio_faturamento ano",
                   lambda: ponte.chamar("relatorio_faturamento", {"ano": ano_passado, "mes": 0}),
                   q(agregado, f"{ano_passado}", f"{ano}"), a.repeticoes, linhas)
        def relatorio_depois(de_que, ano_r, mes_r, antes):
            nome = "mês" if mes_r else ("ano corrente" if ano_r == ano else "ano")
            faixa = ((f"{ano_r:04d}-{mes_r:02d}", fim_mes) if mes_r else (f"{ano_r}", f"{ano_r + 1}"))
            intercalar(f"relatorio_faturamento {nome}, após {de_que}",
                       lambda: ponte.chamar("relatorio_faturamento", {"ano": ano_r, "mes": mes_r}),
                       q(agregado, *faixa), a.repeticoes, linhas, antes)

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

        # Many pages at once on the client list.
        def uma_vez(_=None):
            con = ponte.nova_conexao()
            try:
                t, _ = cronometrar(lambda: ponte.chamar("lista_clientes", {"limite": 100, "busca": "ma"}, con))
            finally:
                con.close()
            return t

        so = [uma_vez() for _ in range(a.repeticoes)]
        tempos = []
        with concurrent.futures.ThreadPoolExecutor(a.simultaneos) as ex:
            for _ in range(3):
                tempos += list(ex.map(uma_vez, range(a.simultaneos)))
        p50_um, p50_todos = statistics.median(so), statistics.median(tempos)
        linhas.append((f"{a.simultaneos} simultâneos em lista_clientes (p50)", p50_todos, min(tempos), p50_um, min(so),
                       p50_todos / p50_um, 0))
        # Where the processor time of those calls goes: the program's and this client's own
        # (connection, request, reading the answer), over many calls kept 20 at a time.
        n_cpu = 50 * a.simultaneos
        c_prog, c_cli = cpu_ms(ponte.proc.pid), os.times()
        with concurrent.futures.ThreadPoolExecutor(a.simultaneos) as ex:
            list(ex.map(uma_vez, range(n_cpu)))
        c_cli2 = os.times()
        cpu_prog = (cpu_ms(ponte.proc.pid) - c_prog) / n_cpu
        cpu_cli = ((c_cli2.user + c_cli2.system) - (c_cli.user + c_cli.system)) * 1000 / n_cpu
        notas.append(f"{a.simultaneos} simultâneos: processador por chamada {cpu_prog:.2f} ms do programa + "
                     f"{cpu_cli:.2f} ms deste cliente, {os.cpu_count()} núcleos")

        # The bridge's own cost: a call that reads one small row, against the same read.
        intercalar("chamada mínima (ler_empresa)", lambda: ponte.chamar("ler_empresa"),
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
        db.close()

    # Start-up: from starting the program to its first answer; against another build when
    # given, else against opening the file and reading the settings.
    def partida(vencora):
        t = time.perf_counter()
        p = Ponte(vencora, a.dados, documentos, hoje)
        p.chamar("ler_configuracoes")
        ms = (time.perf_counter() - t) * 1000
        p.fechar()
        return ms

    def partida_piso():
        t = time.perf_counter()
        c = sqlite3.connect(f"file:{arquivo}?mode=ro", uri=True)
        c.execute("SELECT * FROM configuracoes").fetchall()
        c.close()
        return (time.perf_counter() - t) * 1000

    try:
        t_depois, t_antes = [], []
        for _ in range(a.repeticoes):
            t_depois.append(partida(a.vencora))
            t_antes.append(partida(a.antes) if a.antes else partida_piso())
        piso_nome = "o outro programa" if a.antes else "abrir o arquivo e ler as configurações"
        m_d, m_a = statistics.median(t_depois), statistics.median(t_antes)
        linhas.append((f"partida até a primeira resposta (piso: {piso_nome})", m_d, min(t_depois), m_a, min(t_antes),
                       m_d / m_a, 0))
    finally:
        shutil.rmtree(documentos, ignore_errors=True)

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
