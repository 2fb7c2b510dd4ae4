#pragma once
// Reading named JSON arguments with Portuguese errors for missing or mistyped ones.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vencora {

class Argumentos {
 public:
  explicit Argumentos(const nlohmann::json& j) : j_(j) {}

  const nlohmann::json& json() const { return j_; }
  bool tem(const std::string& nome) const;

  std::string texto(const std::string& nome) const;
  std::optional<std::string> texto_opcional(const std::string& nome) const;  // absent or null → nothing
  double numero(const std::string& nome) const;
  std::optional<double> numero_opcional(const std::string& nome) const;
  // An amount in reais, rounded to cents; refused, named by `rotulo` ("O valor do
  // plano"), when it is negative, not finite or above valor_maximo.
  double dinheiro(const std::string& nome, const std::string& rotulo) const;
  long long inteiro(const std::string& nome) const;
  std::optional<long long> inteiro_opcional(const std::string& nome) const;
  bool logico(const std::string& nome) const;
  const nlohmann::json& objeto(const std::string& nome) const;
  const nlohmann::json& lista(const std::string& nome) const;

 private:
  const nlohmann::json& exigir(const std::string& nome) const;
  const nlohmann::json& j_;
};

}  // namespace vencora
