#include "storage/restauracao.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "storage/arquivos.h"
#include "storage/backup.h"
#include "storage/repositorios.h"
#include "storage/sistema.h"

namespace vencora {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kUmDia = 24 * 60 * 60;
// Names the safety copy written when the pending restore was asked for.
constexpr const char* kCopiaPedida = "restaurar.copia";

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t dias_civis(std::int64_t a, unsigned m, unsigned d) {
  a -= m <= 2;
  const std::int64_t era = (a >= 0 ? a : a - 399) / 400;
  const unsigned ano_da_era = static_cast<unsigned>(a - era * 400);
  const unsigned dia_do_ano = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned dia_da_era = ano_da_era * 365 + ano_da_era / 4 - ano_da_era / 100 + dia_do_ano;
  return era * 146097 + static_cast<std::int64_t>(dia_da_era) - 719468;
}

std::int64_t segundos(std::int64_t a, unsigned m, unsigned d, unsigned h, unsigned mi, unsigned s) {
  return dias_civis(a, m, d) * kUmDia + h * 3600 + mi * 60 + s;
}

bool termina_com(const std::string& s, const std::string& fim) {
  return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}

// The first failure, if any; every file is tried.
std::error_code remover_banco(const fs::path& banco) {
  std::error_code primeira;
  for (const char* sufixo : {"", "-wal", "-shm"}) {
    const std::error_code ec = remover_arquivo(fs::path(banco).concat(sufixo));
    if (ec && !primeira) primeira = ec;
  }
  return primeira;
}

// "antes_da_restauracao_2026-12-16_11-40-05.db": the name's order is the age order.
fs::path nome_da_copia(const fs::path& pasta) {
  char carimbo[32];
  const std::tm local = hora_local(std::time(nullptr));
  std::strftime(carimbo, sizeof carimbo, "%Y-%m-%d_%H-%M-%S", &local);
  std::error_code ec;
  fs::path copia = pasta / (std::string(kPrefixoCopiaDeRestauracao) + carimbo + ".db");
  // Two restores within one second must not share a copy.
  for (int n = 2; fs::exists(copia, ec); ++n)
    copia = pasta / (std::string(kPrefixoCopiaDeRestauracao) + carimbo + "_" + std::to_string(n) + ".db");
  return copia;
}

// Copies the database through the engine, so changes still in its write-ahead file are
// part of the copy. Empty when it worked, else the engine's text.
std::string copia_consistente(const fs::path& origem, const fs::path& destino) {
  sqlite3* de = nullptr;
  sqlite3* para = nullptr;
  std::string problema;
  try {
    de = abrir_conexao(texto_do_caminho(origem), SQLITE_OPEN_READWRITE);
    para = abrir_conexao(texto_do_caminho(destino), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    tornar_privado(destino);
    if (sqlite3_backup* b = sqlite3_backup_init(para, "main", de, "main")) {
      const int passo = sqlite3_backup_step(b, -1);
      const int fim = sqlite3_backup_finish(b);
      if (passo != SQLITE_DONE || fim != SQLITE_OK) problema = sqlite3_errstr(passo != SQLITE_DONE ? passo : fim);
    } else {
      problema = sqlite3_errmsg(para);
    }
  } catch (const std::exception& e) {
    problema = e.what();
  }
  if (para && sqlite3_close_v2(para) != SQLITE_OK && problema.empty()) problema = sqlite3_errmsg(para);
  sqlite3_close_v2(de);
  return problema;
}

// Writes the data in use to `copia` (through a partial file, so a copy that fails never
// replaces a good one). An unreadable current file is still the user's: then it is kept
// byte for byte. Empty when it worked, else why not.
std::string guardar_dados_atuais(const fs::path& banco, const fs::path& copia) {
  const fs::path parcial = fs::path(copia).concat(".parcial");
  std::error_code ec;
  remover_banco(parcial);
  std::string problema = copia_consistente(banco, parcial);
  if (!problema.empty()) {
    remover_banco(parcial);
    fs::copy_file(banco, parcial, ec);
    if (ec) {
      remover_banco(parcial);
      return problema + "; " + descricao_do_erro(ec);
    }
  }
  if (const auto erro = sincronizar(parcial)) {
    remover_banco(parcial);
    return descricao_do_erro(erro);
  }
  if (const auto erro = renomear(parcial, copia)) {
    remover_banco(parcial);
    return descricao_do_erro(erro);
  }
  tornar_privado(copia);
  return "";
}

// The opening the page will do, done now, so a restored file this version cannot
// open never locks the user out of their data.
std::string problema_ao_abrir(const fs::path& banco, const Registrador& log) {
  try {
    Banco b(banco, [&log](const std::string& linha) {
      if (linha.rfind("ERRO", 0) == 0) log(linha);
    });
    b.abrir();
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Tells why a restore did not happen, in the log and in a setting the settings page shows.
void anotar_falha(const fs::path& banco, const std::string& texto, const Registrador& log) {
  try {
    Banco b(banco, [](const std::string&) {});
    gravar_configuracao(b, "restauracao_falha", texto);
  } catch (const std::exception& e) {
    log(std::string("ERRO ao anotar a restauração que não foi feita: ") + e.what());
  }
}

// Names the safety copy that must go back in place of a restored file that did not
// open, when putting it back failed: the next start tries again before anything else.
constexpr const char* kCopiaARecolocar = "recolocar.copia";

// Puts the safety copy in place of the database in one step (a copy beside it, then a
// rename over it), so a failure leaves the file there as it was. Empty when it worked.
std::string recolocar_copia(const fs::path& banco, const fs::path& seguranca) {
  const fs::path parcial = fs::path(banco).concat(".parcial");
  std::error_code ec;
  remover_arquivo(parcial);
  fs::copy_file(seguranca, parcial, fs::copy_options::overwrite_existing, ec);
  if (!ec) ec = sincronizar(parcial);
  // The restored file's journal must not be replayed onto the copy.
  for (const char* sufixo : {"-wal", "-shm"})
    if (!ec) ec = remover_arquivo(fs::path(banco).concat(sufixo));
  if (!ec) ec = renomear(parcial, banco);
  if (ec) {
    remover_arquivo(parcial);
    return descricao_do_erro(ec);
  }
  tornar_privado(banco);
  return "";
}

// Puts the data of before the restore back and tells why. When the copy cannot be put
// back now the database is left aside for the next start, which tries again first:
// the program never opens on an empty file with the data only in the copy.
void desfazer_troca(const fs::path& banco, const fs::path& seguranca, const std::string& problema,
                    const Registrador& log) {
  const std::string texto = "O backup escolhido não pôde ser restaurado (" + problema + ")." +
                            (seguranca.empty() ? std::string()
                                               : " Os dados de antes da restauração foram mantidos.");
  if (seguranca.empty()) {
    // There was no data before: the file that does not open goes, and the start begins anew.
    remover_banco(banco);
    log("ERRO na restauração: " + texto);
    anotar_falha(banco, texto, log);
    return;
  }
  if (const std::string falha = recolocar_copia(banco, seguranca); !falha.empty()) {
    std::error_code ignorado;
    try {
      salvar_binario(banco.parent_path() / kCopiaARecolocar, texto_do_caminho(seguranca.filename()));
    } catch (const std::exception& e) {
      log(std::string("ERRO ao anotar a cópia a recolocar: ") + e.what());
    }
    log("ERRO na restauração: " + texto + " A cópia de segurança " + texto_do_caminho(seguranca) +
        " não pôde ser recolocada agora (" + falha + "); o próximo início tenta de novo.");
    throw ErroArquivo("O backup escolhido não pôde ser restaurado, e os dados de antes da restauração não puderam ser "
                      "recolocados agora (" + falha + "). Eles estão guardados em " + texto_do_caminho(seguranca) +
                      ". Feche os outros programas que possam estar usando a pasta de dados e abra o Vencora Pro de "
                      "novo.");
  }
  log("ERRO na restauração: " + texto);
  anotar_falha(banco, texto, log);
}

// The safety copy named when the restore was asked for, if it is still there.
fs::path copia_pedida(const fs::path& pasta) {
  FILE* f = abrir_arquivo_c(pasta / kCopiaPedida, "rb");
  if (!f) return {};
  char nome[128] = {};
  const std::size_t n = std::fread(nome, 1, sizeof nome - 1, f);
  std::fclose(f);
  try {
    return caminho_da_copia(pasta, std::string(nome, n));
  } catch (const std::exception&) {
    return {};
  }
}

void podar_copias(const fs::path& pasta, const Registrador& log) {
  std::vector<std::string> nomes;
  for (const auto& c : listar_copias_de_restauracao(pasta)) nomes.push_back(c.nome);
  for (const auto& nome : copias_vencidas(nomes, instante_local(std::time(nullptr)))) {
    std::error_code ec;
    if (fs::remove(pasta / nome, ec))
      log("cópia de antes da restauração " + nome + " removida: tem mais de " + std::to_string(kDiasDeCopiaGuardada) +
          " dias e não é a mais antiga de uma sequência de restaurações");
  }
}

bool parcial_nosso(const std::string& nome) { return termina_com(nome, ".parcial") || termina_com(nome, ".parcial-journal"); }

}  // namespace

std::optional<std::int64_t> instante_da_copia(const std::string& nome) {
  const std::string prefixo = kPrefixoCopiaDeRestauracao;
  if (nome.rfind(prefixo, 0) != 0 || !termina_com(nome, ".db")) return std::nullopt;
  const std::string resto = nome.substr(prefixo.size(), nome.size() - prefixo.size() - 3);
  // "2026-12-16_11-40-05", then "_2", "_3"… for copies of the same second.
  unsigned a, m, d, h, mi, s;
  int lidos = 0;
  if (resto.size() < 19 || std::sscanf(resto.c_str(), "%4u-%2u-%2u_%2u-%2u-%2u%n", &a, &m, &d, &h, &mi, &s, &lidos) != 6 ||
      lidos != 19)
    return std::nullopt;
  const std::string depois = resto.substr(19);
  if (!depois.empty() && (depois[0] != '_' || depois.size() < 2 ||
                          !std::all_of(depois.begin() + 1, depois.end(), [](char c) { return c >= '0' && c <= '9'; })))
    return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  return segundos(a, m, d, h, mi, s);
}

std::int64_t instante_local(std::time_t agora) {
  const std::tm t = hora_local(agora);
  return segundos(t.tm_year + 1900, static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday),
                  static_cast<unsigned>(t.tm_hour), static_cast<unsigned>(t.tm_min), static_cast<unsigned>(t.tm_sec));
}

std::vector<std::string> copias_vencidas(const std::vector<std::string>& nomes, std::int64_t agora) {
  std::vector<std::pair<std::int64_t, std::string>> copias;
  for (const auto& n : nomes)
    if (const auto t = instante_da_copia(n)) copias.emplace_back(*t, n);
  std::sort(copias.begin(), copias.end());
  std::vector<std::string> vencidas;
  for (std::size_t i = 0; i < copias.size(); ++i) {
    // The first copy of a chain holds the data of before the whole chain.
    const bool inicio_de_sequencia = i == 0 || copias[i].first - copias[i - 1].first > kUmDia;
    const bool recente = agora - copias[i].first < kDiasDeCopiaGuardada * kUmDia;
    if (!inicio_de_sequencia && !recente) vencidas.push_back(copias[i].second);
  }
  return vencidas;
}

std::vector<CopiaDeRestauracao> listar_copias_de_restauracao(const fs::path& pasta) {
  std::vector<std::pair<std::int64_t, CopiaDeRestauracao>> achadas;
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    std::error_code ec_entrada;
    if (!it->is_regular_file(ec_entrada)) continue;
    const std::string nome = texto_do_caminho(it->path().filename());
    const auto instante = instante_da_copia(nome);
    if (!instante) continue;
    const std::string& r = nome;
    const std::size_t p = std::string(kPrefixoCopiaDeRestauracao).size();
    CopiaDeRestauracao c{nome,
                         r.substr(p, 10) + " " + r.substr(p + 11, 2) + ":" + r.substr(p + 14, 2) + ":" +
                             r.substr(p + 17, 2),
                         it->file_size(ec_entrada)};
    achadas.emplace_back(*instante, std::move(c));
  }
  std::sort(achadas.begin(), achadas.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second.nome > b.second.nome;
  });
  std::vector<CopiaDeRestauracao> r;
  for (auto& [t, c] : achadas) r.push_back(std::move(c));
  return r;
}

fs::path caminho_da_copia(const fs::path& pasta, const std::string& nome) {
  // Only a bare name of ours: never a path the page made up.
  const bool nosso = instante_da_copia(nome).has_value() && nome.find_first_of("/\\:") == std::string::npos;
  std::error_code ec;
  const fs::path caminho = pasta / caminho_do_texto(nome);
  if (!nosso || !fs::is_regular_file(caminho, ec))
    throw ErroArquivo("Essa cópia de antes da restauração não existe mais. Abra a página de novo para ver as que existem.");
  return caminho;
}

void excluir_copia_de_restauracao(const fs::path& pasta, const std::string& nome) {
  const fs::path caminho = caminho_da_copia(pasta, nome);
  std::error_code ec;
  fs::remove(caminho, ec);
  if (ec) throw ErroArquivo("Não foi possível excluir a cópia: " + descricao_do_erro(ec));
}

void pedir_restauracao(Banco& banco, const fs::path& origem, const fs::path& pasta, const ExameDeRestauracao& exame) {
  const fs::path pedido = pasta / kCopiaPedida;
  preparar_restauracao(origem, pasta, [&] {
    // Written now, while the user waits: a copy that cannot be made must refuse the
    // restore at once, not at a start where no one reads the reason.
    const fs::path copia = nome_da_copia(pasta);
    try {
      copiar_banco(banco, copia);
    } catch (const std::exception& e) {
      std::string motivo = e.what();
      for (const std::string prefixo : {"Não foi possível substituir o arquivo: ", "Não foi possível gravar os dados: "})
        if (motivo.rfind(prefixo, 0) == 0) motivo = motivo.substr(prefixo.size());
      if (!motivo.empty() && motivo.back() == '.') motivo.pop_back();
      throw ErroArquivo("A restauração não foi feita: não foi possível guardar a cópia de segurança dos dados atuais (" +
                        motivo + "). Nenhum dado foi alterado.");
    }
    try {
      salvar_binario(pedido, texto_do_caminho(copia.filename()));
    } catch (const std::exception& e) {
      std::error_code ignorado;
      fs::remove(pedido, ignorado);
      // Nothing was restored: this copy is the data still in use.
      fs::remove(copia, ignorado);
      throw ErroArquivo(std::string("A restauração não foi feita: ") + e.what());
    }
  }, exame);
}

void remover_parciais_da_pasta_de_dados(const fs::path& pasta) {
  std::error_code ec;
  std::vector<fs::path> parciais;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
    if (parcial_nosso(texto_do_caminho(it->path().filename()))) parciais.push_back(it->path());
  for (const auto& p : parciais) fs::remove(p, ec);
}

void remover_parciais_de_backup(const fs::path& pasta) {
  const auto limite = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  std::error_code ec;
  std::vector<fs::path> parciais;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    const std::string nome = texto_do_caminho(it->path().filename());
    if (!termina_com(nome, ".db.parcial") && !termina_com(nome, ".db.parcial-journal")) continue;
    std::error_code ec_entrada;
    if (!it->is_regular_file(ec_entrada)) continue;
    const auto quando = it->last_write_time(ec_entrada);
    if (!ec_entrada && quando < limite) parciais.push_back(it->path());
  }
  for (const auto& p : parciais) fs::remove(p, ec);
}

namespace {

// Drops a restore that is not applied, says why in the log and on the settings page.
void descartar_pendente(const fs::path& pasta, const fs::path& banco, const std::string& texto, const Registrador& log) {
  std::string resto;
  for (const char* nome : {"restaurar.db", kCopiaPedida})
    if (const auto ec = remover_arquivo(pasta / nome))
      resto += std::string(" ") + nome + " não pôde ser removido: " + descricao_do_erro(ec) + ".";
  log("ERRO na restauração: " + texto + resto);
  anotar_falha(banco, texto, log);
}

// A copy that a former start could not put back goes in before anything else.
void recolocar_copia_pendente(const fs::path& pasta, const Registrador& log) {
  const fs::path marca = pasta / kCopiaARecolocar;
  FILE* f = abrir_arquivo_c(marca, "rb");
  if (!f) return;
  char nome[128] = {};
  const std::size_t n = std::fread(nome, 1, sizeof nome - 1, f);
  std::fclose(f);
  fs::path seguranca;
  try {
    seguranca = caminho_da_copia(pasta, std::string(nome, n));
  } catch (const std::exception&) {
    remover_arquivo(marca);
    return;
  }
  if (const std::string falha = recolocar_copia(pasta / "vencora.db", seguranca); !falha.empty()) {
    log("ERRO ao recolocar a cópia de segurança " + texto_do_caminho(seguranca) + ": " + falha);
    throw ErroArquivo("Os dados de antes da restauração ainda não puderam ser recolocados (" + falha +
                      "). Eles estão guardados em " + texto_do_caminho(seguranca) +
                      ". Feche os outros programas que possam estar usando a pasta de dados e abra o Vencora Pro de "
                      "novo.");
  }
  remover_arquivo(marca);
  log("dados de antes da restauração recolocados de " + texto_do_caminho(seguranca));
  anotar_falha(pasta / "vencora.db",
               "O backup escolhido não pôde ser restaurado. Os dados de antes da restauração foram mantidos.", log);
}

}  // namespace

void aplicar_restauracao_pendente(const fs::path& pasta, const Registrador& log) {
  try {
    criar_pasta_privada(pasta);
  } catch (const std::exception&) {
    return;
  }
  remover_parciais_da_pasta_de_dados(pasta);
  remover_parciais_anotados(pasta);
  recolocar_copia_pendente(pasta, log);
  std::error_code ec;
  const auto pendente = pasta / "restaurar.db";
  const auto pedido = pasta / kCopiaPedida;
  if (!fs::exists(pendente, ec)) {
    remover_arquivo(pedido);
    return;
  }
  const auto banco = pasta / "vencora.db";
  fs::path seguranca;
  if (fs::exists(banco, ec)) {
    // The copy made when the restore was asked for is written again: writes acknowledged
    // after it, before the restart, are in it too.
    seguranca = copia_pedida(pasta);
    if (seguranca.empty()) seguranca = nome_da_copia(pasta);
    if (const std::string problema = guardar_dados_atuais(banco, seguranca); !problema.empty()) {
      // Without a copy of the data in use the restore is dropped, never kept for later.
      descartar_pendente(pasta, banco,
                         "O backup escolhido não foi restaurado: não foi possível fazer a cópia de segurança dos dados "
                         "atuais (" + problema + "). Os dados atuais foram mantidos.",
                         log);
      return;
    }
    // The copy went through the engine, which folds the journal into the file when it
    // lets it go; a journal still there would be replayed onto the restored file.
    for (const char* sufixo : {"-wal", "-shm"}) {
      const fs::path diario = fs::path(banco).concat(sufixo);
      const auto erro = remover_arquivo(diario);
      std::error_code sem_tamanho;
      if (erro && !(sufixo == std::string("-shm")) && fs::file_size(diario, sem_tamanho) > 0) {
        descartar_pendente(pasta, banco,
                           "O backup escolhido não foi restaurado: o arquivo " + texto_do_caminho(diario.filename()) +
                               " está preso (" + descricao_do_erro(erro) + "). Os dados atuais foram mantidos.",
                           log);
        return;
      }
    }
  }
  // Replaced in one step: a failure leaves the data in use where it was.
  if (const auto erro = renomear(pendente, banco)) {
    descartar_pendente(pasta, banco,
                       "O backup escolhido não foi restaurado: o arquivo de dados não pôde ser substituído (" +
                           descricao_do_erro(erro) + "). Os dados atuais foram mantidos. Feche os outros programas "
                           "que possam estar usando a pasta de dados e restaure de novo.",
                       log);
    return;
  }
  remover_arquivo(pedido);
  tornar_privado(banco);
  if (const std::string problema = problema_ao_abrir(banco, log); !problema.empty()) {
    desfazer_troca(banco, seguranca, problema, log);
  } else {
    log("backup restaurado" + (seguranca.empty() ? std::string() : "; dados anteriores em " + texto_do_caminho(seguranca)));
    podar_copias(pasta, log);
  }
}

}  // namespace vencora
