/*
 * Turns the arguments into an Opcoes and builds the texts the program prints about itself. Parsing
 * goes once from left to right, and the first thing it cannot accept throws ErroDeUso with a
 * message for the user. Rules that join two options are checked after the last argument, so their
 * order does not matter.
 */
#include "host/linha_de_comando.h"

#include <regex>

#include "storage/arquivos.h"

namespace vencora {

Opcoes ler_opcoes(const std::vector<std::string>& args) {
  Opcoes o;
  bool modo_dado = false;
  // The separate flag is needed because `o.modo` already starts as `janela`, which would clash
  // with the first mode given. Repeating a mode is accepted: "--servidor --servidor" passes,
  // "--servidor --navegador" throws.
  auto modo = [&](Modo m, const std::string& a) {
    if (modo_dado && o.modo != m) throw ErroDeUso("escolha um só modo: " + a + " não combina com o anterior");
    o.modo = m;
    modo_dado = true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves `i` past it, so the loop does not read the value as an
    // option. `a` still refers to the option itself and can be named in errors.
    auto valor = [&]() -> std::string {
      if (i + 1 >= args.size()) throw ErroDeUso("falta o valor de " + a);
      return args[++i];
    };
    // These only set flags and parsing goes on, so "--ajuda --xyz" still throws for the unknown
    // option.
    if (a == "--ajuda" || a == "--help" || a == "-h")
      o.ajuda = true;
    else if (a == "--versao" || a == "--version")
      o.versao = true;
    else if (a == "--fechar")
      o.fechar = true;
    else if (a == "--servidor")
      modo(Modo::servidor, a);
    else if (a == "--navegador")
      modo(Modo::navegador, a);
    else if (a == "--dados" || a == "--documentos") {
      // A repeated option replaces the earlier value, so the last folder wins.
      const std::string v = valor();
      if (v.empty()) throw ErroDeUso("pasta vazia em " + a);
      // UTF-8 (wmain turns the UTF-16 line into it): the C locale's conversion would mangle accents.
      (a == "--dados" ? o.dados : o.documentos) = std::filesystem::absolute(caminho_do_texto(v));
    } else if (a == "--porta") {
      const std::string v = valor();
      // The pattern comes first, so `stoi` sees one to five digits and can neither fail nor
      // overflow. "70000" passes the pattern and is then refused by the limit.
      if (!std::regex_match(v, std::regex("[0-9]{1,5}")) || std::stoi(v) > 65535) throw ErroDeUso("porta inválida: " + v);
      // Zero equals the default, which the help describes as a free port.
      o.porta = std::stoi(v);
    } else if (a == "--plataforma") {
      const std::string v = valor();
      // "teste" is the one accepted value; leaving the option out selects the real platform.
      if (v != "teste") throw ErroDeUso("plataforma desconhecida: " + v);
      o.plataforma_teste = true;
    } else if (a == "--hoje") {
      const std::string v = valor();
      if (!std::regex_match(v, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) throw ErroDeUso("data inválida: " + v);
      o.hoje = v;
    } else
      throw ErroDeUso("opção desconhecida: " + a);
  }
  // Checked only now so that "--hoje 2024-01-31 --plataforma teste" works in either order.
  if (o.hoje && !o.plataforma_teste) throw ErroDeUso("--hoje só vale com --plataforma teste");
  return o;
}

std::string texto_de_uso() {
  // Also embedded in the full help, so a change here shows in both texts.
  return "uso: vencora [--servidor | --navegador] [--dados PASTA] [--documentos PASTA] [--porta N]\n"
         "             [--plataforma teste [--hoje AAAA-MM-DD]] [--ajuda] [--versao]\n";
}

// The column layout is made of literal spaces, so a new option has to be aligned by hand.
std::string texto_de_ajuda(const std::string& versao) {
  return "Vencora Pro " + versao +
         " — clientes, mensalidades, vencimentos e cobranças do seu negócio.\n"
         "\n" +
         texto_de_uso() +
         "\n"
         "Modos:\n"
         "  (nenhum)             abre o Vencora Pro na sua própria janela\n"
         "  --navegador          abre o Vencora Pro no navegador padrão\n"
         "  --servidor           não abre janela: mostra na primeira linha o endereço da\n"
         "                       página (com a chave de acesso) e atende até ser encerrado\n"
         "\n"
         "Opções:\n"
         "  --dados PASTA        guarda o banco e o diagnóstico em PASTA\n"
         "                       (padrão: ~/.local/share/br.com.vencora.pro)\n"
         "  --documentos PASTA   usa PASTA no lugar da pasta Documentos\n"
         "                       (onde ficam \"Vencora Pro/Recibos\" e \"Vencora Pro/Backups\")\n"
         "  --porta N            atende em 127.0.0.1 na porta N (padrão: uma porta livre)\n"
         "  --plataforma teste   para testes: troca as caixas de diálogo, a abertura de\n"
         "                       arquivos e links e o relógio por versões de teste\n"
         "  --hoje AAAA-MM-DD    com --plataforma teste, fixa a data de hoje\n"
         "  --ajuda, --help      mostra esta ajuda\n"
         "  --versao             mostra a versão\n";
}

std::string texto_de_versao(const std::string& versao) { return "Vencora Pro versão " + versao + "\n"; }

// Printed by `main` when GTK cannot start in window mode; it points to the two modes that need no
// window.
std::string texto_sem_tela() {
  return "erro ao iniciar o Vencora Pro: não foi possível abrir a tela (display)\n"
         "Não há uma tela gráfica disponível para a janela. Sem ela, use:\n"
         "  vencora --navegador   para abrir no navegador padrão\n"
         "  vencora --servidor    para só mostrar o endereço da página e abri-lo em qualquer navegador\n";
}

}  // namespace vencora
