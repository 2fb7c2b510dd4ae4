/*
 * Serves one SQLite database through three kinds of connection: a single writer used under mutex_,
 * a bounded pool of query-only readers, and a read-only sentinel that watches the data version.
 * The writer's hook notes the rows a write touches; once no transaction is open, the notes are
 * published under the sentinel's version, so a caller can ask what changed since a version it saw.
 * Reads take a pooled reader, except inside the thread's own transaction, where they use the
 * writer. A thread holding mutex_ may take it again, so it must be recursive.
 */
#include "storage/banco.h"

// The row-change hook; the system library is built with it.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <string>

#include "storage/arquivos.h"
#include "storage/falhas.h"
#include "storage/migracao.h"

namespace vencora {

std::string resumo_sql(const std::string& sql) {
  std::string r;
  bool espaco = false;
  for (char c : sql) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      espaco = true;
      continue;
    }
    if (espaco && !r.empty()) r += ' ';
    espaco = false;
    r += c;
  }
  // Cut by characters, not bytes, so an accent is never split.
  size_t bytes = 0, caracteres = 0;
  while (bytes < r.size() && caracteres < 60) {
    unsigned char c = static_cast<unsigned char>(r[bytes]);
    // The top bits of the first byte give the length: C3 >> 5 is 6, so two bytes. A byte that
    // starts no sequence counts as one, and the cut below is held to the text's size.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    bytes += n;
    ++caracteres;
  }
  return r.substr(0, std::min(bytes, r.size()));
}

namespace {

bool comeca_com(const std::string& sql, const char* palavra) {
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  const size_t n = std::char_traits<char>::length(palavra);
  if (sql.size() - i < n) return false;
  for (size_t k = 0; k < n; ++k)
    if (std::toupper(static_cast<unsigned char>(sql[i + k])) != palavra[k]) return false;
  return true;
}

bool e_escrita(const std::string& sql) {
  return comeca_com(sql, "INSERT") || comeca_com(sql, "UPDATE") || comeca_com(sql, "DELETE");
}

// A statement of the connection with its `$n` values bound; given back (reset) on leaving.
class Comando {
 public:
  Comando(ConexaoBanco& c, const std::string& sql, const Json& valores) : preparado_(c, sql), db_(c.db()), st_(preparado_.get()) {
    ligar_valores(valores);
  }

  sqlite3_stmt* get() { return st_; }

 private:
  void ligar_valores(const Json& valores) {
    if (!valores.is_array() && !valores.is_null()) throw ErroBanco("os valores do comando devem ser uma lista.");
    // `$n` takes the n-th value wherever it stands; SQLite numbers named parameters
    // by first appearance, so bind by name (the numbers are read once a statement).
    const auto& numeros = preparado_.numeros();
    // SQLite counts parameters from 1, in order of appearance. In "a = $2 OR b = $1" the first has
    // number 2, so index 1 is bound to valores[1] and index 2 to valores[0].
    for (size_t k = 0; k < numeros.size(); ++k) {
      const int i = static_cast<int>(k + 1);
      const size_t n = numeros[k];
      if (n == Preparado::kSemNumero) throw ErroBanco("parâmetro SQL sem número.");
      // The name itself is asked only for the message.
      if (n == Preparado::kNumeroInvalido)
        throw ErroBanco(std::string("parâmetro SQL inválido: ") + sqlite3_bind_parameter_name(st_, i));
      if (n < 1 || !valores.is_array() || n > valores.size())
        throw ErroBanco(std::string("valor ausente para o parâmetro ") + sqlite3_bind_parameter_name(st_, i) + ".");
      ligar(i, valores[n - 1]);
    }
  }

  // Integers are tested before numbers in general, which include them; the other way round a large
  // id would pass through a double and lose digits past 2^53.
  void ligar(int i, const Json& v) {
    int rc;
    if (v.is_null())
      rc = sqlite3_bind_null(st_, i);
    else if (v.is_boolean())
      rc = sqlite3_bind_int(st_, i, v.get<bool>() ? 1 : 0);
    else if (v.is_number_integer())
      rc = sqlite3_bind_int64(st_, i, v.get<int64_t>());
    else if (v.is_number())
      rc = sqlite3_bind_double(st_, i, v.get<double>());
    else if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      rc = sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else
      throw ErroBanco("valor de parâmetro inválido (só texto, número ou nulo).");
    if (rc != SQLITE_OK) throw ErroBanco(sqlite3_errmsg(db_));
  }

  // Must stay declared before db_ and st_: members are initialised in this order, and st_ is read
  // from it.
  Preparado preparado_;
  sqlite3* db_;
  sqlite3_stmt* st_;
};

// A blob becomes lower-case hex text, byte 2F giving "2f", so the result alone does not tell it
// from a stored text; NULL becomes JSON null.
Json coluna(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(st, i);
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, i);
    case SQLITE_TEXT:
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                         static_cast<size_t>(sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB: {
      static const char* hex = "0123456789abcdef";
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
      std::string s;
      for (int k = 0; k < sqlite3_column_bytes(st, i); ++k) {
        s += hex[p[k] >> 4];
        s += hex[p[k] & 15];
      }
      return s;
    }
    default:
      return nullptr;
  }
}

// SQLite moves this number for a connection when another connection commits, not for its own
// commits. Values can be compared only when read on the same connection.
uint64_t versao_de(ConexaoBanco& db) {
  Comando c(db, "PRAGMA data_version", Json::array());
  if (sqlite3_step(c.get()) != SQLITE_ROW) throw ErroBanco(sqlite3_errmsg(db.db()));
  return static_cast<uint64_t>(sqlite3_column_int64(c.get(), 0));
}

void exec_simples(sqlite3* db, const char* sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
    std::string texto = erro ? erro : sqlite3_errmsg(db);
    sqlite3_free(erro);
    throw ErroBanco(texto);
  }
}

}  // namespace

// The caller owns the handle and closes it. On failure it is closed here before the throw, because
// SQLite can give a handle even when opening fails.
sqlite3* abrir_conexao(const std::string& nome, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(nome.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string texto = db ? sqlite3_errmsg(db) : "sem memória";
    sqlite3_close_v2(db);
    throw ErroBanco(texto);
  }
  sqlite3_extended_result_codes(db, 0);
  sqlite3_busy_timeout(db, 5000);
  try {
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK) throw ErroBanco(sqlite3_errmsg(db));
    exec_simples(db, "PRAGMA trusted_schema = OFF");
    // Foreign keys are a setting of each connection, so writer, readers and sentinel all pass
    // through here.
    exec_simples(db, "PRAGMA foreign_keys = ON");
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
  return db;
}

Banco::Banco(std::filesystem::path arquivo, Registrador log) : arquivo_(std::move(arquivo)), log_(std::move(log)) {}

Banco::~Banco() = default;

void Banco::abrir() {
  std::lock_guard trava(mutex_);
  abrir_sem_trava();
}

// mutex_ comes first and the other two locks are taken one at a time under it. Only idle readers
// are closed and discounted: with 3 open and 2 idle the count falls to 1, for the one still lent
// out. The next read or write opens the database again.
void Banco::fechar() {
  std::lock_guard trava(mutex_);
  {
    std::lock_guard leitores(leitores_m_);
    leitores_abertos_ -= static_cast<int>(leitores_livres_.size());
    leitores_livres_.clear();
  }
  leitor_livre_.notify_all();
  {
    std::lock_guard sentinela(sentinela_m_);
    sentinela_.reset();
  }
  db_.reset();
  aberto_ = false;
}

// Does nothing when already open; the caller holds mutex_. The connection stays local until the
// steps have passed, so a failure closes it and leaves db_ empty for the next call to try again.
void Banco::abrir_sem_trava() {
  if (db_) return;
  try {
    if (!arquivo_.parent_path().empty()) criar_pasta_privada(arquivo_.parent_path());
    auto db = std::make_unique<ConexaoBanco>(
        abrir_conexao(arquivo_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX));
    // The engine makes its -wal and -shm files with the database file's permissions.
    tornar_privado(arquivo_);
    // The foreign-file check inside comes before anything that writes to the file.
    aplicar_migracoes(db->db());
    exec_simples(db->db(), "PRAGMA journal_mode = WAL");
    versao_do_escritor_ = versao_de(*db);
    // Set after the migrations, so the rows they change are not noted.
    sqlite3_preupdate_hook(db->db(), &Banco::ao_alterar, this);
    int64_t clientes = 0, versao = 0;
    {
      Comando c(*db,
                "SELECT (SELECT COUNT(*) FROM clientes) AS clientes, (SELECT MAX(version) FROM _schema_migrations) AS versao",
                Json::array());
      if (sqlite3_step(c.get()) != SQLITE_ROW) throw ErroBanco(sqlite3_errmsg(db->db()));
      clientes = sqlite3_column_int64(c.get(), 0);
      versao = sqlite3_column_int64(c.get(), 1);
    }
    db_ = std::move(db);
    aberto_ = true;
    log_("banco aberto: migração " + std::to_string(versao) + ", " + std::to_string(clientes) + " clientes");
  } catch (const std::exception& e) {
    db_.reset();
    log_(std::string("ERRO ao abrir o banco: ") + e.what());
    const auto descricao = descricao_da_falha(e.what());
    throw ErroBanco("Não foi possível abrir o banco de dados: " + (descricao ? *descricao + "." : e.what()));
  }
}

bool Linha::nulo(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }

// The view points into the statement and lasts only until the next step. NULL and an empty text
// both give an empty view; nulo tells them apart.
std::string_view Linha::texto(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(st_, i))) : std::string_view();
}

int64_t Linha::inteiro(int i) const { return sqlite3_column_int64(st_, i); }

bool Linha::e_texto(int i) const { return sqlite3_column_type(st_, i) == SQLITE_TEXT; }

Json Linha::valor(int i) const { return coluna(st_, i); }

int Linha::posicao(std::string_view nome) const {
  const int n = sqlite3_column_count(st_);
  for (int i = 0; i < n; ++i)
    if (nome == sqlite3_column_name(st_, i)) return i;
  return -1;
}

Json Linha::objeto() const {
  Json linha = Json::object();
  const int n = sqlite3_column_count(st_);
  for (int i = 0; i < n; ++i) linha[sqlite3_column_name(st_, i)] = coluna(st_, i);
  return linha;
}

// One Linha serves the whole walk and reads whatever row the statement stands on, so f must take
// what it needs before returning.
void Banco::percorrer_em(ConexaoBanco& c, const std::string& sql, const Json& valores,
                         const std::function<void(const Linha&)>& f) {
  Comando comando(c, sql, valores);
  const Linha linha(comando.get());
  int rc;
  while ((rc = sqlite3_step(comando.get())) == SQLITE_ROW) f(linha);
  if (rc != SQLITE_DONE) throw ErroBanco(sqlite3_errmsg(c.db()));
}

std::unique_ptr<ConexaoBanco> Banco::pegar_leitor() {
  std::unique_lock trava(leitores_m_);
  // Goes on when a reader is idle or another may be opened; otherwise waits for devolver_leitor.
  leitor_livre_.wait(trava, [&] { return !leitores_livres_.empty() || leitores_abertos_ < kLeitores; });
  if (!leitores_livres_.empty()) {
    auto l = std::move(leitores_livres_.back());
    leitores_livres_.pop_back();
    return l;
  }
  // The place is counted before the lock is let go, so two threads cannot both take the last one,
  // and opening the file then holds nobody else up.
  ++leitores_abertos_;
  trava.unlock();
  try {
    auto l = std::make_unique<ConexaoBanco>(abrir_conexao(arquivo_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX));
    exec_simples(l->db(), "PRAGMA query_only = ON");
    return l;
  } catch (...) {
    std::lock_guard de_novo(leitores_m_);
    --leitores_abertos_;
    leitor_livre_.notify_one();
    throw;
  }
}

void Banco::devolver_leitor(std::unique_ptr<ConexaoBanco> l) {
  {
    std::lock_guard trava(leitores_m_);
    leitores_livres_.push_back(std::move(l));
  }
  leitor_livre_.notify_one();
}

void Banco::percorrer(const std::string& sql, const Json& valores, const std::function<void(const Linha&)>& f) {
  // A failure inside `f` is the caller's own, not a failed read: it passes as it is.
  bool em_f = false;
  // If f throws, em_f stays true, which is how the catch below tells the two failures apart.
  const auto chamar_f = [&](const Linha& l) {
    em_f = true;
    f(l);
    em_f = false;
  };
  try {
    if (!aberto_) abrir();
    // Inside this thread's own transaction a read must see its writes: same connection.
    if (dono_transacao_.load() == std::this_thread::get_id()) {
      std::lock_guard trava(mutex_);
      return percorrer_em(*db_, sql, valores, chamar_f);
    }
    auto l = pegar_leitor();
    try {
      percorrer_em(*l, sql, valores, chamar_f);
    } catch (...) {
      // The reader goes back on failure as well; otherwise its place would stay taken and later
      // reads could wait for ever.
      devolver_leitor(std::move(l));
      throw;
    }
    devolver_leitor(std::move(l));
  } catch (const std::exception& e) {
    if (em_f) throw;
    log_("ERRO na leitura (" + resumo_sql(sql) + "): " + e.what());
    throw ErroBanco(falha_para_usuario("Não foi possível ler os dados: ", e.what()));
  }
}

// The sentinel writes nothing, so its version moves with the writer's commits as well as with
// those of other programs. It is kept open because a version means nothing to another connection.
uint64_t Banco::versao_dos_dados() {
  if (!aberto_) abrir();
  std::lock_guard trava(sentinela_m_);
  if (!sentinela_)
    sentinela_ = std::make_unique<ConexaoBanco>(abrir_conexao(arquivo_.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX));
  return versao_de(*sentinela_);
}

Alteracoes Banco::alteracoes_desde(uint64_t desde) { return alteracoes_.desde(desde, versao_dos_dados()); }

// Runs on the writer for a row about to change. An insert notes the new row id, a delete the old
// one, and an update both, since it may move a row from id 5 to id 9. Databases other than main,
// such as temp, are passed over.
void Banco::ao_alterar(void* banco, sqlite3*, int operacao, const char* base, const char* tabela, long long antes,
                       long long depois) {
  if (std::strcmp(base, "main") != 0) return;
  RegistroDeAlteracoes& r = static_cast<Banco*>(banco)->alteracoes_;
  if (operacao != SQLITE_INSERT) r.anotar(tabela, antes);
  if (operacao != SQLITE_DELETE) r.anotar(tabela, depois);
}

// Needs mutex_ held and the transaction over. The writer's own commits leave its data version as
// it was, so if it stood at 7 and now reads 8, another connection has written and de_fora is true.
void Banco::publicar_alteracoes() {
  if (!alteracoes_.tem_anotacoes()) return;
  try {
    // The sentinel's version first: a write of another program landing between the two
    // readings then shows in the writer's version, and is taken as such.
    const uint64_t versao = versao_dos_dados();
    const uint64_t do_escritor = versao_de(*db_);
    const bool de_fora = do_escritor != versao_do_escritor_;
    versao_do_escritor_ = do_escritor;
    alteracoes_.publicar(versao, de_fora);
  } catch (const std::exception& e) {
    // Left noted for the next write; meanwhile the version no step explains reads everything again.
    log_(std::string("ERRO ao anotar as alterações: ") + e.what());
  }
}

ResultadoExecucao Banco::executar_sem_log(const std::string& sql, const Json& valores) {
  sqlite3* db = db_->db();
  Comando c(*db_, sql, valores);
  int rc;
  while ((rc = sqlite3_step(c.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) throw ErroBanco(sqlite3_errmsg(db));
  ResultadoExecucao r;
  r.linhas_afetadas = sqlite3_changes64(db);
  if (comeca_com(sql, "INSERT")) r.ultimo_id = sqlite3_last_insert_rowid(db);
  return r;
}

Json Banco::consultar(const std::string& sql, const Json& valores) {
  Json linhas = Json::array();
  percorrer(sql, valores, [&](const Linha& l) { linhas.push_back(l.objeto()); });
  return linhas;
}

Json Banco::consultar_um(const std::string& sql, const Json& valores) {
  Json linhas = consultar(sql, valores);
  return linhas.empty() ? Json(nullptr) : linhas[0];
}

ResultadoExecucao Banco::executar(const std::string& sql, const Json& valores) {
  std::lock_guard trava(mutex_);
  // Inside a transaction comecar has already made this check. It runs outside the try, so what it
  // throws reaches the caller unwrapped.
  if (conferir_ && nivel_transacao_ == 0 && e_escrita(sql)) conferir_();
  ResultadoExecucao r;
  try {
    abrir_sem_trava();
    r = executar_sem_log(sql, valores);
    if (nivel_transacao_ == 0) publicar_alteracoes();
  } catch (const std::exception& e) {
    // A statement that failed may have had rows noted before it stopped.
    if (nivel_transacao_ == 0) publicar_alteracoes();
    log_("ERRO na gravação (" + resumo_sql(sql) + "): " + e.what());
    throw ErroBanco(falha_para_usuario("Não foi possível gravar os dados: ", e.what()));
  }
  if (e_escrita(sql)) {
    std::string linha = "gravou (" + resumo_sql(sql) + "): " + std::to_string(r.linhas_afetadas) + " linha(s), id " +
                        (r.ultimo_id ? std::to_string(*r.ultimo_id) : "-");
    // Inside a transaction the write is real only once it commits.
    if (nivel_transacao_ > 0)
      gravacoes_pendentes_.push_back(std::move(linha));
    else
      log_(linha);
  }
  return r;
}

// Must not be called inside a transaction, where SQLite refuses both VACUUM and a change of the
// sync level.
void Banco::copiar_sem_sincronizar(const std::string& destino) {
  std::lock_guard trava(mutex_);
  abrir_sem_trava();
  // The copy is written at the connection's sync level; the lock keeps every other write
  // out until the level is back.
  long long nivel = 2;
  {
    Comando c(*db_, "PRAGMA synchronous", Json::array());
    if (sqlite3_step(c.get()) == SQLITE_ROW) nivel = sqlite3_column_int64(c.get(), 0);
  }
  const std::string de_volta = "PRAGMA synchronous = " + std::to_string(nivel);
  exec_simples(db_->db(), "PRAGMA synchronous = OFF");
  try {
    executar("VACUUM INTO $1", Json::array({destino}));
  } catch (...) {
    exec_simples(db_->db(), de_volta.c_str());
    throw;
  }
  exec_simples(db_->db(), de_volta.c_str());
}

// Takes no lock and uses db_ as it is, so the caller holds mutex_ with the database open. Only the
// outermost call begins: a nested one raises the level from 1 to 2 and joins the transaction.
void Banco::comecar() {
  if (nivel_transacao_ == 0 && conferir_) conferir_();
  if (nivel_transacao_++ == 0) {
    try {
      // IMMEDIATE takes the write lock at once, so a wait for another writer happens here and not
      // at the first write.
      exec_simples(db_->db(), "BEGIN IMMEDIATE");
    } catch (const std::exception& e) {
      --nivel_transacao_;
      log_(std::string("ERRO na gravação (BEGIN IMMEDIATE): ") + e.what());
      throw ErroBanco(falha_para_usuario("Não foi possível gravar os dados: ", e.what()));
    }
    dono_transacao_ = std::this_thread::get_id();
  }
}

// From level 2 it only goes down to 1; from 1 to 0 it commits.
void Banco::confirmar() {
  if (--nivel_transacao_ == 0) {
    dono_transacao_ = std::thread::id();
    try {
      exec_simples(db_->db(), "COMMIT");
    } catch (const std::exception& e) {
      // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail. The
      // result is ignored, since there may be nothing left to undo.
      sqlite3_exec(db_->db(), "ROLLBACK", nullptr, nullptr, nullptr);
      gravacoes_pendentes_.clear();
      publicar_alteracoes();
      log_(std::string("ERRO na gravação (COMMIT): ") + e.what());
      throw ErroBanco(falha_para_usuario("Não foi possível gravar os dados: ", e.what()));
    }
    publicar_alteracoes();
    auto linhas = std::move(gravacoes_pendentes_);
    gravacoes_pendentes_.clear();
    for (const auto& linha : linhas) log_(linha);
  }
}

// An inner call only lowers the level and undoes nothing; the rows go back when the outermost
// level is undone too.
void Banco::desfazer() {
  if (--nivel_transacao_ == 0) {
    dono_transacao_ = std::thread::id();
    sqlite3_exec(db_->db(), "ROLLBACK", nullptr, nullptr, nullptr);
    gravacoes_pendentes_.clear();
    // The hook noted these rows as they were changed, though the rollback took them back; they are
    // published now and not left for the next write.
    publicar_alteracoes();
  }
}

}  // namespace vencora
