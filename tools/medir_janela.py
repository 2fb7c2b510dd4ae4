#!/usr/bin/python3
"""Times the window's start-up to its first painted page beside a bare WebKitGTK window.

    /usr/bin/python3 tools/medir_janela.py --vencora build/vencora [--antes OUTRO/vencora] [--variante NOME=PROGRAMA ...] [--dados PASTA] [--repeticoes 9]

Debian's Python (it has GTK's bindings). Under a new Xvfb, each round starts the floor
(tools/janela_nua.c, built here: a window made as the program makes its own, showing a
local page of a dark sidebar and a title) and `vencora --dados PASTA` (default: an empty
folder), in turns (with --antes, an older build too, each with its own copy of PASTA), and times each from its start to the first capture of the window's
inside that is no longer one colour (the page drawn; also when the window first shows); then the window is closed and the
screen must be black again. Prints medians, minimums and their ratio. Run by hand only.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

PAGINA = """<!doctype html><meta charset="utf-8"><body style="margin:0;font-family:sans-serif">
<div style="position:fixed;left:0;top:0;bottom:0;width:240px;background:#0f172a"></div>
<h1 style="margin-left:280px;padding-top:24px">Painel</h1></body>"""


def compilar(pasta):
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    saida = os.path.join(pasta, "janela_nua")
    bandeiras = subprocess.run(["pkg-config", "--cflags", "--libs", "webkit2gtk-4.1"], check=True,
                               capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", os.path.join(raiz, "tools", "janela_nua.c"), *bandeiras, "-o", saida], check=True)
    return saida


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vencora", required=True)
    ap.add_argument("--antes", help="an older build, timed in the same turns")
    ap.add_argument("--variante", action="append", default=[], metavar="NOME=PROGRAMA",
                    help="another build timed in the same turns (repeatable)")
    ap.add_argument("--dados")
    ap.add_argument("--repeticoes", type=int, default=9)
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="medir-janela-")
    nua = compilar(tmp)
    pagina = os.path.join(tmp, "pagina.html")
    with open(pagina, "w") as f:
        f.write(PAGINA)
    leitura, escrita = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(escrita), "-screen", "0", "1600x900x24", "-br", "-nolisten", "tcp"],
                            pass_fds=(escrita,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(escrita)
    numero = os.read(leitura, 16).decode().strip()
    os.environ.update(DISPLAY=f":{numero}", NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory",
                      LIBGL_ALWAYS_SOFTWARE="1", WEBKIT_DISABLE_COMPOSITING_MODE="1")
    import gi
    gi.require_version("Gdk", "3.0")
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import Gdk, GdkPixbuf
    raiz_x = Gdk.get_default_root_window()

    def desvio():
        # Inside both windows (1366 x 820, centred on 1600 x 900): sidebar and title included.
        pb = Gdk.pixbuf_get_from_window(raiz_x, 200, 100, 1000, 700)
        pb = pb.scale_simple(100, 70, GdkPixbuf.InterpType.NEAREST)
        px, passo, canais = pb.get_pixels(), pb.get_rowstride(), pb.get_n_channels()
        cinzas = [sum(px[y * passo + x * canais: y * passo + x * canais + 3]) / 765
                  for y in range(70) for x in range(100)]
        return statistics.pstdev(cinzas), statistics.fmean(cinzas)

    def cronometrar(comando):
        inicio = time.perf_counter()
        proc = subprocess.Popen(comando, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        aberta = None
        try:
            while True:
                d, media = desvio()
                agora = (time.perf_counter() - inicio) * 1000
                if aberta is None and media > 0.001:
                    aberta = agora
                if d > 0.02:
                    return agora, aberta if aberta is not None else agora
                if proc.poll() is not None:
                    raise RuntimeError(f"{comando[0]} terminou antes de desenhar")
                if time.perf_counter() - inicio > 60:
                    raise RuntimeError(f"{comando[0]} não desenhou em 60 s")
                time.sleep(0.005)
        finally:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait()
            # The next start begins on a black screen.
            limite = time.perf_counter() + 10
            while desvio()[1] > 0.001 and time.perf_counter() < limite:
                time.sleep(0.02)

    vazia = a.dados is None
    programas = {"vencora": a.vencora}
    if a.antes:
        programas["antes"] = a.antes
    for v in a.variante:
        nome, _, exe = v.partition("=")
        programas[nome] = exe
    tempos = {nome: [] for nome in ["janela nua", *programas]}
    abertas = {nome: [] for nome in tempos}
    try:
        for r in range(a.repeticoes):
            documentos = os.path.join(tmp, "documentos")
            ordem = [("janela nua", [nua, "file://" + pagina])]
            novas = []
            for nome, exe in programas.items():
                # One data folder per program: a folder is held by one program at a time.
                if vazia:
                    dados = tempfile.mkdtemp(prefix="dados-", dir=tmp)
                    novas.append(dados)
                else:
                    dados = os.path.join(tmp, "dados-" + nome)
                    if not os.path.exists(dados):
                        shutil.copytree(a.dados, dados, ignore=shutil.ignore_patterns("*.sock", "*.lock"))
                ordem.append((nome, [exe, "--dados", dados, "--documentos", documentos]))
            ordem = ordem[r % len(ordem):] + ordem[:r % len(ordem)]
            for nome, comando in ordem:
                desenhada, aberta = cronometrar(comando)
                tempos[nome].append(desenhada)
                abertas[nome].append(aberta)
            for dados in novas:
                shutil.rmtree(dados, ignore_errors=True)
        print(f"carga: {os.getloadavg()}")
        print(f"dados: {a.dados or 'pasta vazia'}; {a.repeticoes} rodadas, em turnos")
        print("| | página desenhada: mediana ms | mínimo ms | janela na tela: mediana ms |")
        print("|---|---|---|---|")
        for nome, t in tempos.items():
            print(f"| {nome} | {statistics.median(t):.0f} | {min(t):.0f} | {statistics.median(abertas[nome]):.0f} |")
        piso = tempos["janela nua"]
        for nome in programas:
            nosso = tempos[nome]
            print(f"| {nome} ÷ janela nua | {statistics.median(nosso) / statistics.median(piso):.2f} | "
                  f"{min(nosso) / min(piso):.2f} | |")
        if a.antes:
            nosso, antes = tempos["vencora"], tempos["antes"]
            print(f"| vencora ÷ antes | {statistics.median(nosso) / statistics.median(antes):.2f} | "
                  f"{min(nosso) / min(antes):.2f} | |")
    finally:
        xvfb.terminate()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
