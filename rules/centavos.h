#pragma once
// Money worked exactly. An amount comes in as reais (a double, read as the decimal it
// prints as, so 35.05 is 35,05 and not the binary number a hair under it); a figure
// derived from amounts is a fraction of a centavo, rounded once to a whole centavo,
// halves up (towards +∞), as fines and interest are. Pure.
#include <string>

namespace vencora {

using Centavos = long long;

// num / den centavos, den > 0, kept in lowest terms.
struct Fracao {
  __int128 num = 0;
  __int128 den = 1;
};

// The decimal a double prints as, in centavos: 10.333 is 1033,3 centavos. Not a number
// or infinite is 0; digits finer than a billionth of a real round there (nobody types them).
Fracao centavos_de_reais(double reais);
Fracao fracao(__int128 num, __int128 den = 1);
Fracao operator*(const Fracao& a, const Fracao& b);
Fracao operator/(const Fracao& a, const Fracao& b);
Fracao operator+(const Fracao& a, const Fracao& b);
Fracao operator-(const Fracao& a, const Fracao& b);

// The one rounding: to the nearest whole centavo, halves up.
Centavos arredondar_fracao(const Fracao& f);
inline double reais_de(Centavos c) { return static_cast<double>(c) / 100; }
// An amount rounded to whole centavos (arredondar's figure, from the decimal).
Centavos centavos_exatos(double reais);
// reais × a whole quantity, rounded once.
double reais_vezes(double reais, long long quantidade);
// soma += valor for stored amounts (whole centavos each), kept a whole number of centavos
// so that no sum drifts; a − b the same way.
void acumular(double& soma, double valor);
double diferenca(double a, double b);

// A fee's price per 30 days: every N months fee ÷ N, every N days fee × 30 ÷ N (N is at
// least 1; a missing or zero N is 1).
Fracao por_mes(double reais, const std::string& ciclo_tipo, double ciclo_qtd);

// A sum of fractions with many denominators, rounded once at the end. When the common
// denominator would outgrow 128 bits (cycles of thousands of different lengths) the
// fractions left over are added as long doubles: an error far below a centavo.
class SomaExata {
 public:
  void somar(const Fracao& f);
  void somar_reais(double reais) { somar(centavos_de_reais(reais)); }
  Centavos arredondada() const;
  double em_reais() const { return reais_de(arredondada()); }

 private:
  __int128 inteiros_ = 0;
  Fracao resto_;  // 0 ≤ resto < 1
  long double aproximado_ = 0;
};

}  // namespace vencora
