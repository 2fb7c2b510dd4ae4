/*
 * Tests one client row against the chosen filters and leaves at the first one it fails; the phone
 * test reads a flag already kept in the row instead of parsing the number again.
 */
#include "rules/filtros_da_lista.h"

#include "rules/formatos.h"
#include "rules/regua.h"
#include "rules/telefone.h"

namespace vencora {

bool telefone_suspeito(const std::string& telefone) {
  if (aparar(telefone).empty()) return false;
  const TelefoneLido t = ler_telefone(telefone);
  return t.tipo == TipoTelefone::invalido || !t.problema.empty();
}

bool passa_filtros_da_lista(const ClienteLista& c, const FiltrosDaLista& f, const std::string& hoje) {
  // A due date that does not read as a date is in no range.
  if ((f.vencimento_de || f.vencimento_ate) && !c.dia) return false;
  // The check above has already turned away a row without a day, so `dia` holds a value in both
  // range tests.
  if (f.vencimento_de && *c.dia < *f.vencimento_de) return false;
  if (f.vencimento_ate && *c.dia > *f.vencimento_ate) return false;
  if (f.valor_min && c.numero_valor < *f.valor_min) return false;
  if (f.valor_max && c.numero_valor > *f.valor_max) return false;
  if (f.sem_telefone && c.telefone.find_first_not_of(" \t") != std::string::npos) return false;
  if (f.telefone_suspeito && !c.telefone_suspeito) return false;
  if (f.com_promessa && (c.promessa.empty() || estado_promessa(c.promessa, hoje) == Promessa::nenhuma)) return false;
  return true;
}

}  // namespace vencora
