#include "rules/leitura_planilha.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include "rules/formatos.h"

namespace vencora {

namespace {

const char* const kMuitoGrande =
    "A planilha tem mais de 10 MB. Divida-a em arquivos menores e importe um de cada vez.";
const char* const kBinario =
    "O arquivo escolhido não é uma planilha CSV. No seu programa de planilhas, use “Salvar como” → CSV e "
    "escolha o arquivo salvo.";

bool comeca_com(const std::string& t, const char* prefixo) { return t.rfind(prefixo, 0) == 0; }

bool utf8_valido(const std::string& t) {
  const auto* s = reinterpret_cast<const uint8_t*>(t.data());
  const int32_t n = static_cast<int32_t>(t.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

std::string converter(const std::string& bytes, const char* de) {
  UErrorCode erro = U_ZERO_ERROR;
  std::string r(bytes.size() * 3 + 16, '\0');
  const int32_t n = ucnv_convert("UTF-8", de, r.data(), static_cast<int32_t>(r.size()), bytes.data(),
                                 static_cast<int32_t>(bytes.size()), &erro);
  if (U_FAILURE(erro)) throw ErroPlanilha(kBinario);
  r.resize(static_cast<size_t>(n));
  return r;
}

// Text with NUL bytes or many control characters is not a spreadsheet.
bool parece_binario(const std::string& t) {
  size_t controles = 0;
  for (unsigned char c : t) {
    if (c == 0) return true;
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') ++controles;
  }
  return controles > t.size() / 100;
}

struct Texto {
  std::string utf8;
  std::string codificacao;
};

Texto decodificar(const std::string& bytes) {
  if (comeca_com(bytes, "PK\x03\x04"))
    throw ErroPlanilha(
        "Este arquivo é uma planilha .xlsx, não CSV. No seu programa de planilhas, use “Salvar como” → CSV e "
        "escolha o arquivo salvo.");
  if (comeca_com(bytes, "\xFF\xFE") || comeca_com(bytes, "\xFE\xFF")) {
    Texto t{converter(bytes, "UTF-16"), "UTF-16"};
    if (comeca_com(t.utf8, "\xEF\xBB\xBF")) t.utf8.erase(0, 3);
    if (parece_binario(t.utf8)) throw ErroPlanilha(kBinario);
    return t;
  }
  const bool com_bom = comeca_com(bytes, "\xEF\xBB\xBF");
  const std::string sem_bom = com_bom ? bytes.substr(3) : bytes;
  // A sheet that says it is UTF-8 text and is: its control characters are what its
  // cells hold (the refused rows of an import keep them as they came), no sign of a
  // binary file.
  if (com_bom && sem_bom.find('\0') == std::string::npos && utf8_valido(sem_bom)) return {sem_bom, "UTF-8"};
  if (parece_binario(bytes)) throw ErroPlanilha(kBinario);
  if (utf8_valido(sem_bom)) return {sem_bom, "UTF-8"};
  // What spreadsheet programs save on Windows when not told to use UTF-8.
  return {converter(sem_bom, "windows-1252"), "Windows-1252"};
}

// The most frequent of ; tab , outside quotes on the first line; ";" when none.
char detectar_separador(const std::string& t) {
  size_t pv = 0, tab = 0, virgula = 0;
  bool aspas = false;
  for (char c : t) {
    if (c == '"') aspas = !aspas;
    if (aspas) continue;
    if (c == '\n' || c == '\r') break;
    if (c == ';') ++pv;
    if (c == '\t') ++tab;
    if (c == ',') ++virgula;
  }
  if (pv >= tab && pv >= virgula) return ';';
  return tab >= virgula ? '\t' : ',';
}

// The start of a field for an error text: up to its first line end, at most 40
// characters, never cut inside a character.
std::string comeco_do_campo(const std::string& t, size_t inicio) {
  size_t fim = t.find_first_of("\r\n", inicio);
  if (fim == std::string::npos) fim = t.size();
  size_t i = inicio;
  for (int n = 0; i < fim && n < 40; ++n) {
    ++i;
    while (i < fim && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
  }
  return t.substr(inicio, i - inicio) + "…";
}

ErroPlanilha aspa_sem_fim(long long linha, const std::string& comeco, const std::string& ate_onde) {
  return ErroPlanilha("A aspa aberta na linha " + std::to_string(linha) + " da planilha não foi fechada: o campo “" +
                      comeco + "” " + ate_onde + ". Corrija essa linha e escolha o arquivo de novo.");
}

bool linha_em_branco(const std::vector<std::string>& campos) {
  for (const auto& c : campos)
    if (!aparar(c).empty()) return false;
  return true;
}

}  // namespace

TabelaPlanilha ler_planilha(const std::string& bytes) {
  if (bytes.size() > kTamanhoMaximoPlanilha) throw ErroPlanilha(kMuitoGrande);
  const Texto texto = decodificar(bytes);
  const std::string& t = texto.utf8;

  TabelaPlanilha tabela;
  tabela.codificacao = texto.codificacao;
  tabela.separador = detectar_separador(t);
  const char sep = tabela.separador;

  std::vector<std::string> campos;
  std::string campo;
  bool cabecalho_lido = false;
  long long numero = 0;
  size_t largura = 0;
  const auto fechar_linha = [&] {
    campos.push_back(std::move(campo));
    campo.clear();
    ++numero;
    if (!linha_em_branco(campos)) {
      if (!cabecalho_lido) {
        for (auto& c : campos) tabela.cabecalho.push_back(aparar(c));
        cabecalho_lido = true;
      } else {
        if (tabela.linhas.size() == kLinhasMaximasPlanilha)
          throw ErroPlanilha("A planilha tem mais de 20.000 linhas. Divida-a em arquivos menores e importe um de "
                             "cada vez.");
        largura = std::max(largura, campos.size());
        tabela.linhas.push_back(std::move(campos));
        tabela.numeros.push_back(numero);
      }
    }
    campos.clear();
  };

  // RFC 4180 with the leniency of spreadsheet programs: a quote inside an unquoted
  // field is kept as it is, text after a closing quote joins the field. A quoted
  // field that crosses a line end and never closes, or grows past any real cell,
  // is a stray quote that would swallow the rows after it: refused, naming its row.
  bool aspas = false, inicio_do_campo = true, algo = false;
  long long linha_da_aspa = 0;
  size_t inicio_da_aspa = 0, caracteres = 0;
  bool atravessou = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    algo = true;
    if (aspas) {
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++caracteres > kCampoMaximoPlanilha && atravessou)
        throw aspa_sem_fim(linha_da_aspa, comeco_do_campo(t, inicio_da_aspa), "passa de 10.000 caracteres");
      if (c == '\r' || c == '\n') atravessou = true;
      if (c == '"') {
        if (i + 1 < t.size() && t[i + 1] == '"') {
          campo += '"';
          ++i;
        } else {
          aspas = false;
        }
      } else if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
        // A line break inside a cell is kept as the page's text boxes keep it.
        campo += '\n';
        ++i;
      } else {
        campo += c;
      }
      continue;
    }
    if (c == '"' && inicio_do_campo) {
      aspas = true;
      inicio_do_campo = false;
      linha_da_aspa = numero + 1;
      inicio_da_aspa = i + 1;
      caracteres = 0;
      atravessou = false;
    } else if (c == sep) {
      campos.push_back(std::move(campo));
      campo.clear();
      inicio_do_campo = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
      fechar_linha();
      inicio_do_campo = true;
      algo = false;
    } else {
      campo += c;
      inicio_do_campo = false;
    }
  }
  if (aspas && atravessou) throw aspa_sem_fim(linha_da_aspa, comeco_do_campo(t, inicio_da_aspa), "vai até o fim do arquivo");
  if (algo) fechar_linha();

  completar_tabela(tabela, cabecalho_lido, largura);
  return tabela;
}

void completar_tabela(TabelaPlanilha& tabela, bool cabecalho_lido, size_t largura) {
  if (!cabecalho_lido) throw ErroPlanilha("A planilha está vazia.");
  if (tabela.linhas.empty())
    throw ErroPlanilha("A planilha só tem a linha de títulos: não há nenhum cliente para importar.");

  largura = std::max(largura, tabela.cabecalho.size());
  for (size_t i = 0; i < largura; ++i) {
    if (i == tabela.cabecalho.size()) tabela.cabecalho.emplace_back();
    if (tabela.cabecalho[i].empty()) tabela.cabecalho[i] = "Coluna " + std::to_string(i + 1);
  }
  for (auto& l : tabela.linhas) l.resize(largura);
}

}  // namespace vencora
