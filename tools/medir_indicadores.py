"""The indicators' first read against the same figures in grouped SQL (used by medir.py).

Each turn starts a fresh program (nothing kept), times its first `indicadores` and then the
kept one right after, and in the same turn times, each on a fresh connection: the grouped-SQL floor (the
same figures, one grouped query per family) and the strict one-pass floor (what any answer
must read, nothing done per row). The floor's figures are checked against the answer."""
import calendar
import json
import sqlite3
import statistics
import time
from datetime import date, timedelta

CENT = "CAST(ROUND({} * 100) AS INTEGER)"


def _dia(texto, n=0):
    return (date.fromisoformat(texto) + timedelta(days=n)).isoformat()


def _mes_mais(mes, n):
    t = int(mes[:4]) * 12 + int(mes[5:7]) - 1 + n
    return f"{t // 12:04d}-{t % 12 + 1:02d}"


def _ultimo(mes):
    return f"{mes}-{calendar.monthrange(int(mes[:4]), int(mes[5:7]))[1]:02d}"


def consultas_agrupadas(hoje, inicio, fim):
    """The families: the active clients' state (count, MRR, this month's forecast, aging,
    due in 7/30 days), payments by day, new clients by day, origins, referrers."""
    mes = hoje[:7]
    primeiro = min(inicio, _mes_mais(fim[:7], -11) + "-01", _mes_mais(mes, -1) + "-01")
    ultimo = max(fim, _ultimo(mes))
    v, c = "vencimento", CENT.format("valor")
    atraso = f"CAST(julianday(:hoje) - julianday({v}) AS INTEGER)"
    p = {"hoje": hoje, "fim_mes": _ultimo(mes), "em7": _dia(hoje, 7), "em30": _dia(hoje, 30),
         "primeiro": primeiro, "depois": _dia(ultimo, 1), "inicio": inicio, "fim_mais": _dia(fim, 1)}
    estado = (
        f"SELECT faixa, COUNT(*), SUM(mensal), SUM(centavos), SUM(a_vencer), SUM(a_vencer * centavos), "
        f"SUM(em7), SUM(em7 * centavos), SUM(em30), SUM(em30 * centavos) FROM ("
        f" SELECT {c} AS centavos, "
        f" CASE WHEN ciclo_tipo = 'dias' THEN {c} * 30.0 ELSE {c} * 1.0 END / MAX(ciclo_qtd, 1) AS mensal, "
        f" CASE WHEN {v} >= :hoje THEN -1 WHEN {atraso} <= 7 THEN 0 WHEN {atraso} <= 15 THEN 1 "
        f"  WHEN {atraso} <= 30 THEN 2 WHEN {atraso} <= 60 THEN 3 ELSE 4 END AS faixa, "
        f" {v} >= :hoje AND {v} <= :fim_mes AS a_vencer, {v} >= :hoje AND {v} <= :em7 AS em7, "
        f" {v} >= :hoje AND {v} <= :em30 AS em30 "
        f" FROM clientes WHERE situacao = 'ativo' AND teste_ate IS NULL) GROUP BY faixa")
    por_dia = (f"SELECT substr(data, 1, 10), COUNT(*), SUM({c}), SUM({CENT.format('custo')}) FROM pagamentos "
               "WHERE data >= :primeiro AND data < :depois GROUP BY 1")
    novos = ("SELECT substr(criado_em, 1, 10), COUNT(*) FROM clientes WHERE teste_ate IS NULL "
             "AND criado_em >= :primeiro AND criado_em < :depois GROUP BY 1")
    origens = ("SELECT origem, SUM(n), SUM(r) FROM ("
               " SELECT COALESCE(origem, '') AS origem, 1 AS n, 0 AS r FROM clientes "
               "  WHERE situacao = 'ativo' AND teste_ate IS NULL"
               f" UNION ALL SELECT COALESCE(c.origem, ''), 0, {CENT.format('p.valor')} FROM pagamentos AS p "
               "  LEFT JOIN clientes c ON c.id = p.cliente_id AND c.teste_ate IS NULL "
               "  WHERE p.data >= :inicio AND p.data < :fim_mais) GROUP BY 1")
    quem = ("SELECT i.id, i.nome, COUNT(*) AS n, SUM(c.situacao = 'ativo') FROM clientes c JOIN clientes i "
            "ON i.id = c.indicado_por WHERE c.teste_ate IS NULL GROUP BY i.id "
            "ORDER BY n DESC, i.nome COLLATE NOCASE, i.id LIMIT 10")
    return [(estado, p), (por_dia, p), (novos, p), (origens, p), (quem, p)]


def estrito():
    c = CENT.format("valor")
    return [(f"SELECT id, situacao, vencimento, ciclo_tipo, origem, {c}, ciclo_qtd, substr(criado_em, 1, 10) "
             "FROM clientes WHERE teste_ate IS NULL ORDER BY id", {}),
            ("SELECT cliente_id, data, situacao FROM situacoes_cliente ORDER BY cliente_id, data, id", {}),
            (f"SELECT COUNT(*), MAX(cliente_id), MAX(data), MAX(vencimento_novo), MAX(vencimento_anterior), "
             f"SUM({c}), SUM({CENT.format('custo')}) FROM pagamentos", {})]


def mais_rapidas(arquivo, pares):
    """Each query through the date index as the engine plans it, or as a full scan of
    pagamentos (NOT INDEXED), whichever answers sooner on this file."""
    db = sqlite3.connect(f"file:{arquivo}?mode=ro", uri=True)
    escolhidas = []
    try:
        for sql, p in pares:
            varredura = sql.replace("FROM pagamentos AS p", "FROM pagamentos AS p NOT INDEXED").replace(
                "FROM pagamentos WHERE", "FROM pagamentos NOT INDEXED WHERE")
            tempos = {}
            for texto in dict.fromkeys((sql, varredura)):
                db.execute(texto, p).fetchall()
                t = time.perf_counter()
                db.execute(texto, p).fetchall()
                tempos[texto] = time.perf_counter() - t
            escolhidas.append((min(tempos, key=tempos.get), p))
    finally:
        db.close()
    return escolhidas


def _rodar(arquivo, pares):
    db = sqlite3.connect(f"file:{arquivo}?mode=ro", uri=True)
    try:
        return [db.execute(sql, p).fetchall() for sql, p in pares]
    finally:
        db.close()


def figuras(res, hoje, inicio, fim):
    """The answer's figures from the floor's rows, in the answer's shape."""
    estado, dias, novos, origens, quem = res
    r = lambda cent: round((cent or 0) / 100, 2)  # noqa: E731
    ativos = sum(l[1] for l in estado)
    mrr = sum(l[2] or 0 for l in estado)
    livre = next((l for l in estado if l[0] == -1), (-1,) + (0,) * 9)
    faixas = {l[0]: l for l in estado if l[0] >= 0}
    nomes = ["1-7", "8-15", "16-30", "31-60", "60+"]
    dia = {l[0]: l for l in dias}
    novo = dict(novos)

    def soma(de, ate):
        s = [0, 0, 0]
        for d, (_, n, v, c) in dia.items():
            if de <= d <= ate:
                s[0] += n; s[1] += v or 0; s[2] += c or 0  # noqa: E702
        return s

    mes = hoje[:7]
    anterior = _mes_mais(mes, -1)
    h, m = soma(hoje, hoje), soma(mes + "-01", _ultimo(mes))
    passado = soma(anterior + "-01", min(anterior + hoje[7:], _ultimo(anterior)))
    f = {"mrr": round(mrr / 100, 2), "ativos": ativos,
         "hoje": {"recebido": r(h[1]), "renovacoes": h[0], "novos": novo.get(hoje, 0)},
         "mes": {"recebido": r(m[1]), "previsto": r(m[1] + (livre[5] or 0)), "a_receber": r(livre[5]),
                 "a_vencer": livre[4] or 0, "renovacoes": m[0], "mes_passado_ate_hoje": r(passado[1])},
         "atraso": [{"faixa": nomes[i], "clientes": faixas[i][1] if i in faixas else 0,
                     "valor": r(faixas[i][3] if i in faixas else 0)} for i in range(5)],
         "a_vencer": [{"dias": 7, "clientes": livre[6] or 0, "valor": r(livre[7])},
                      {"dias": 30, "clientes": livre[8] or 0, "valor": r(livre[9])}]}
    por_dia, d = [], inicio
    while d <= fim:
        s = soma(d, d)
        por_dia.append({"data": d, "recebido": r(s[1]), "renovacoes": s[0], "novos": novo.get(d, 0)})
        d = _dia(d, 1)
    f["por_dia"] = por_dia
    f["por_mes"] = []
    for i in range(12):
        ms = _mes_mais(fim[:7], i - 11)
        s = soma(ms + "-01", _ultimo(ms))
        f["por_mes"].append({"mes": ms, "receita": r(s[1]), "custo": r(s[2]), "lucro": r(s[1] - s[2]),
                             "renovacoes": s[0], "novos": sum(n for k, n in novo.items() if k[:7] == ms)})
    f["origens"] = sorted(({"origem": o, "clientes": n, "receita": r(v)} for o, n, v in origens),
                          key=lambda o: (-o["receita"], -o["clientes"], o["origem"]))
    f["quem_mais_indicou"] = [{"id": i, "nome": n, "indicados": k, "ativos": a} for i, n, k, a in quem]
    return f


def _diferencas(resposta, f, caminho=""):
    """Where the floor's figures differ from the answer's (money within half a centavo)."""
    if isinstance(f, dict):
        return [d for k, v in f.items()
                for d in _diferencas(resposta.get(k) if isinstance(resposta, dict) else None, v, f"{caminho}.{k}")]
    if isinstance(f, list):
        if not isinstance(resposta, list) or len(resposta) != len(f):
            return [f"{caminho}: {len(resposta) if isinstance(resposta, list) else resposta} / {len(f)} itens"]
        return [d for i, (a, b) in enumerate(zip(resposta, f)) for d in _diferencas(a, b, f"{caminho}[{i}]")]
    if isinstance(f, float) or isinstance(resposta, float):
        return [] if isinstance(resposta, (int, float)) and abs(resposta - f) < 0.005 else [f"{caminho}: {resposta} / {f}"]
    return [] if resposta == f else [f"{caminho}: {resposta} / {f}"]


def medir(Ponte, cronometrar, a, arquivo, documentos, hoje, linhas, notas):
    ano, mes = int(hoje[:4]), int(hoje[5:7])
    periodo = {"inicio": f"{ano:04d}-{mes:02d}-01", "fim": _ultimo(hoje[:7])}
    agrupadas, um_passo = mais_rapidas(arquivo, consultas_agrupadas(hoje, **periodo)), estrito()
    notas.append("piso agrupado: " + "; ".join(
        f"{nome} {'varredura' if 'NOT INDEXED' in sql else 'índice'}" for nome, (sql, _) in
        zip(("situação dos ativos", "pagamentos por dia", "novos por dia", "origens", "quem indicou"), agrupadas)
        if "pagamentos" in sql))
    t_prod, t_guard, t_agr, t_est = [], [], [], []
    resposta = None
    for volta in range(a.repeticoes + 1):  # the first turn warms the file's pages, untimed
        p = Ponte(a.vencora, a.dados, documentos, hoje)
        try:
            p.chamar("ler_configuracoes")
            t, bruto = cronometrar(lambda: p.chamar("indicadores", periodo))
            tg, _ = cronometrar(lambda: p.chamar("indicadores", periodo))
        finally:
            p.fechar()
        ta, res = cronometrar(lambda: _rodar(arquivo, agrupadas))
        te, _ = cronometrar(lambda: _rodar(arquivo, um_passo))
        if volta == 0:
            resposta = json.loads(bruto)
            dif = _diferencas(resposta, figuras(res, hoje, **periodo))
            if dif:
                print(f"  AVISO: o piso agrupado dá outras figuras ({len(dif)}): " + "; ".join(dif[:8]), flush=True)
            else:
                print("  o piso agrupado dá as mesmas figuras da resposta", flush=True)
            continue
        t_prod.append(t); t_guard.append(tg); t_agr.append(ta); t_est.append(te)  # noqa: E702
    m = statistics.median
    mp, ma, me = m(t_prod), m(t_agr), m(t_est)
    linhas.append(("indicadores, 1ª leitura num programa novo (piso: as mesmas figuras em SQL agrupado)", mp,
                   min(t_prod), ma, min(t_agr), mp / ma, 0))
    linhas.append(("indicadores, 1ª leitura num programa novo (piso estrito: uma passada, nada por linha)", mp,
                   min(t_prod), me, min(t_est), mp / me, 0))
    notas.append(f"indicadores guardados (a chamada seguinte no mesmo programa): mediana {m(t_guard):.1f} ms, "
                 f"mín {min(t_guard):.1f} ms")
    print(f"  indicadores 1ª leitura {mp:.0f} ms; agrupado {ma:.0f} ms; estrito {me:.0f} ms; "
          f"guardados {m(t_guard):.1f} ms", flush=True)
