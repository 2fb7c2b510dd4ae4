/*
 * Takes a start from its command line to a serving core. The options are parsed first;
 * iniciar_programa then locks the data folder, picks the platform and builds Nucleo, which sets up
 * the database and operations and starts the bridge. A step that ends the start returns null or
 * nullopt with the exit code in saida. The lock comes before the database, and the same lock
 * pointer is consulted again before writes.
 */
#include "host/nucleo.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "host/encerramento.h"
#include "host/inicio.h"
#include "host/log.h"
#include "host/pastas.h"
#include "storage/arquivos.h"

namespace vencora {

// saida is written only when nullopt is returned; with options in hand the caller's value stands.
std::optional<Opcoes> opcoes_do_programa(const std::vector<std::string>& argumentos, int& saida) {
  Opcoes op;
  try {
    op = ler_opcoes(argumentos);
  } catch (const ErroDeUso& e) {
    std::cerr << "vencora: " << e.what() << "\n" << texto_de_uso() << "Veja vencora --ajuda.\n";
    saida = 2;
    return std::nullopt;
  }
  if (op.ajuda || op.versao) {
    std::cout << (op.ajuda ? texto_de_ajuda(VENCORA_VERSAO) : texto_de_versao(VENCORA_VERSAO));
    saida = 0;
    return std::nullopt;
  }
  return op;
}

std::unique_ptr<TravaDeInstancia> tomar_pasta_de_dados(const std::filesystem::path& pasta, Modo modo,
                                                       const std::string& versao,
                                                       const std::function<void(const std::string&)>& aviso,
                                                       int& saida) {
  try {
    criar_pasta_privada(pasta);
  } catch (const std::exception&) {
    // The start-up hook and the opening report an unusable folder.
  }
  // One instance per data folder, held before the restore swap touches its files.
  std::unique_ptr<TravaDeInstancia> trava;
  try {
    trava = TravaDeInstancia::tomar(pasta);
  } catch (const ErroDeTrava& e) {
    std::cerr << e.what() << "\n";
    if (modo == Modo::janela) aviso(e.what());
    saida = 1;
    return nullptr;
  }
  // Null without an exception means another start holds the folder. The exit code is 1 unless that
  // start answers the call, which makes it 0; Modo::servidor never calls it.
  if (!trava) {
    saida = 1;
    if (modo != Modo::servidor && chamar_instancia_aberta(pasta)) {
      saida = 0;
      return nullptr;
    }
    std::cerr << kJaAberto << "\n";
    if (modo == Modo::janela) aviso(kJaAberto);
    return nullptr;
  }
  // The restore swap and the start-up line come before the page can reach the database.
  if (const std::string motivo = gancho_de_inicio(pasta, versao); !motivo.empty()) {
    // Returning null here also destroys trava, so a failed start does not keep the folder.
    std::cerr << motivo << "\n";
    if (modo == Modo::janela) aviso(motivo);
    saida = 1;
    return nullptr;
  }
  return trava;
}

// Members are built in the order the header declares them, and each uses only earlier ones: ctx_
// needs banco, log and sessao_, and servidor needs operacoes_ and ctx_. Keep that order when
// adding a member.
Nucleo::Nucleo(const std::filesystem::path& pasta_dados, const std::filesystem::path& documentos,
               const std::string& versao, Plataforma& plataforma, PlataformaTeste* teste,
               const std::unique_ptr<TravaDeInstancia>& trava, const std::vector<Recurso>& recursos, int porta)
    : log([pasta_dados](const std::string& m) { escrever_log(pasta_dados, m); }),
      banco(pasta_dados / "vencora.db", log),
      ctx_{banco,
           plataforma,
           log,
           pasta_dados,
           [documentos](const std::string& sub) { return pasta_documentos(documentos, sub); },
           versao,
           sessao_},
      operacoes_(todas_as_operacoes()),
      servidor(operacoes_, ctx_, recursos) {
  // A second instance may start once the lock file is gone: no write lands then.
  banco.conferir_antes_de_gravar([&trava] {
    if (trava) trava->conferir();
  });
  // Both hooks capture the caller's unique_ptr by reference, so it must outlive this object and
  // stay at its address.
  ctx_.conferir_trava = [&trava] {
    if (trava) trava->conferir();
  };
  if (teste) registrar_operacoes_de_teste(operacoes_, *teste);
  // Last, because calls can arrive from here on: the lock hooks and test operations must already
  // be in place.
  servidor.iniciar(porta);
}

int fechar_instancia(const std::filesystem::path& pasta) {
  pedir_para_fechar(pasta);
  // The lock is let go as the other process ends; a folder without one holds no start.
  for (int i = 0; i < 300; ++i) {
    try {
      // Only a probe: the temporary is destroyed within the condition, so the lock is not kept.
      if (TravaDeInstancia::tomar(pasta)) return 0;
    } catch (const ErroDeTrava&) {
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::cerr << "O Vencora Pro continua aberto: feche a janela dele e tente de novo.\n";
  return 1;
}

std::unique_ptr<Programa> iniciar_programa(const Opcoes& op, const std::vector<Recurso>& recursos,
                                         const std::function<void(const std::string&)>& aviso,
                                         const std::function<std::unique_ptr<Plataforma>()>& do_sistema, int& saida) {
  const std::string versao = VENCORA_VERSAO;
  auto programa = std::make_unique<Programa>();
  Programa& p = *programa;
  p.pasta_dados = op.dados.value_or(pasta_de_dados_padrao());
  // Handled before the lock is tried, since the usual path would ask the open start to show itself
  // instead of closing.
  if (op.fechar) {
    saida = fechar_instancia(p.pasta_dados);
    return nullptr;
  }
  const auto documentos = op.documentos.value_or(pasta_documentos_do_usuario());
  p.trava = tomar_pasta_de_dados(p.pasta_dados, op.modo, versao, aviso, saida);
  if (!p.trava) return nullptr;

  PlataformaTeste* teste = nullptr;
  if (op.plataforma_teste) {
    auto t = std::make_unique<PlataformaTeste>(op.hoje, pedir_reinicio);
    // Borrowed pointer, taken before the move; p.plataforma owns the object.
    teste = t.get();
    p.plataforma = std::move(t);
  } else {
    p.plataforma = do_sistema();
  }
  try {
    p.nucleo = std::make_unique<Nucleo>(p.pasta_dados, documentos, versao, *p.plataforma, teste, p.trava,
                                        recursos, op.porta);
  } catch (const std::exception& e) {
    std::cerr << "erro ao iniciar o Vencora Pro: " << e.what() << "\n";
    saida = 1;
    return nullptr;
  }
  return programa;
}

}  // namespace vencora
