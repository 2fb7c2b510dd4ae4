#pragma once
// What the user picked in a dialog and the page refers to by a handle until its next
// step: the backup to restore, the sheet to import and the rows its import refused, the
// bank statement to conciliate.
// One per core (Contexto), never shared between two of them.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "rules/extrato.h"
#include "rules/leitura_planilha.h"

namespace vencora {

class PastaXlsx;

struct Escolhas {
  // The backup file chosen for a restore; the page holds only its handle.
  struct Backup {
    std::string id;
    std::filesystem::path caminho;
  };
  // The sheet chosen for an import, read once when chosen: the preview and the import
  // see the same rows even if the file changes meanwhile.
  struct Planilha {
    std::string id;
    std::string nome;
    // Shared, never changed once read: each preview and import of a large sheet reads
    // it without copying every cell.
    std::shared_ptr<const TabelaPlanilha> tabela;
    // A workbook stays open while its dialog is, so another of its sheets can be picked.
    std::shared_ptr<PastaXlsx> pasta;
    size_t aba = 0;
  };
  // The refused rows of the last import, as a file's bytes, until the next import.
  struct Recusadas {
    std::string id;
    std::string bytes;
  };

  // The statement chosen last, read once: the review and the renewals see the same lines.
  struct ExtratoEscolhido {
    std::string id;
    std::string arquivo;
    Extrato extrato;
  };

  std::mutex trava_backup;
  std::optional<Backup> backup;
  std::mutex trava_planilha;  // for `planilha` and `recusadas`
  std::optional<Planilha> planilha;
  std::optional<Recusadas> recusadas;
  std::mutex trava_extrato;
  std::optional<ExtratoEscolhido> extrato;
};

}  // namespace vencora
