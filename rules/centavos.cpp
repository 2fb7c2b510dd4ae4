#include "rules/centavos.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vencora {

namespace {

using i128 = __int128;

i128 absoluto(i128 x) { return x < 0 ? -x : x; }

i128 mdc(i128 a, i128 b) {
  a = absoluto(a), b = absoluto(b);
  while (b != 0) {
    const i128 r = a % b;
    a = b, b = r;
  }
  return a;
}

// Rounded towards −∞, den > 0.
i128 piso(i128 num, i128 den) {
  const i128 q = num / den;
  return (num % den != 0 && num < 0) ? q - 1 : q;
}

i128 potencia_de_dez(int n) {
  i128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

constexpr int kCasasMaximas = 9;  // of a real
// Beyond this a common denominator is no longer kept exact.
constexpr i128 kDenominadorMaximo = static_cast<i128>(1) << 100;

}  // namespace

Fracao fracao(i128 num, i128 den) {
  if (den < 0) num = -num, den = -den;
  if (den == 0) return {};
  const i128 g = mdc(num, den);
  return g > 1 ? Fracao{num / g, den / g} : Fracao{num, den};
}

Fracao centavos_de_reais(double reais) {
  // Below half a billionth nothing is left once rounded to the ninth place.
  if (!std::isfinite(reais) || std::fabs(reais) < 5e-10) return {};
  // A whole number of centavos (every stored amount) is the nearest double to r/100, and
  // no other decimal of two places or fewer is: the spacing of doubles is far finer here.
  if (std::fabs(reais) < 1e13) {
    const double r = std::round(reais * 100);
    if (r / 100 == reais) return fracao(static_cast<i128>(r));
  }
  // Far beyond any amount: whole reais are all that is left of such a double.
  if (std::fabs(reais) >= 1e20) return fracao(static_cast<i128>(reais) * 100);
  char buf[64];
  const auto fim = std::to_chars(buf, buf + sizeof buf, reais).ptr;
  // "-12.345", "1e-07", "1.5e+19": digits, a point, an exponent.
  bool negativo = false;
  i128 digitos = 0;
  int casas = 0, expoente = 0;
  bool depois_do_ponto = false;
  const char* p = buf;
  if (p < fim && *p == '-') negativo = true, ++p;
  for (; p < fim && *p != 'e'; ++p) {
    if (*p == '.') {
      depois_do_ponto = true;
      continue;
    }
    digitos = digitos * 10 + (*p - '0');
    if (depois_do_ponto) ++casas;
  }
  if (p < fim) std::from_chars(p + 1 + (p[1] == '+'), fim, expoente);
  casas -= expoente;
  while (casas < 0) digitos *= 10, ++casas;
  if (casas > kCasasMaximas) {
    const i128 d = potencia_de_dez(casas - kCasasMaximas);
    digitos = piso(digitos * 2 + d, d * 2);
    casas = kCasasMaximas;
  }
  return fracao((negativo ? -digitos : digitos) * 100, potencia_de_dez(casas));
}

Fracao operator*(const Fracao& a, const Fracao& b) {
  // Cross-reduced first, so the products stay small.
  const i128 g1 = std::max<i128>(mdc(a.num, b.den), 1), g2 = std::max<i128>(mdc(b.num, a.den), 1);
  return fracao((a.num / g1) * (b.num / g2), (a.den / g2) * (b.den / g1));
}

Fracao operator/(const Fracao& a, const Fracao& b) { return b.num == 0 ? Fracao{} : a * fracao(b.den, b.num); }

Fracao operator+(const Fracao& a, const Fracao& b) {
  const i128 g = mdc(a.den, b.den);
  return fracao(a.num * (b.den / g) + b.num * (a.den / g), a.den / g * b.den);
}

Fracao operator-(const Fracao& a, const Fracao& b) { return a + Fracao{-b.num, b.den}; }

Centavos arredondar_fracao(const Fracao& f) { return static_cast<Centavos>(piso(f.num * 2 + f.den, f.den * 2)); }

Centavos centavos_exatos(double reais) { return arredondar_fracao(centavos_de_reais(reais)); }

double reais_vezes(double reais, long long quantidade) {
  return reais_de(arredondar_fracao(centavos_de_reais(reais) * fracao(quantidade)));
}

void acumular(double& soma, double valor) { soma = reais_de(centavos_exatos(soma) + centavos_exatos(valor)); }

double diferenca(double a, double b) { return reais_de(centavos_exatos(a) - centavos_exatos(b)); }

Fracao por_mes(double reais, const std::string& ciclo_tipo, double ciclo_qtd) {
  double q = (std::isnan(ciclo_qtd) || ciclo_qtd == 0) ? 1 : ciclo_qtd;
  q = std::max(q, 1.0);
  // The quantity as a decimal too: 1,5 months is 3/2.
  const Fracao n = centavos_de_reais(q) / fracao(100);
  const Fracao v = centavos_de_reais(reais) / n;
  return ciclo_tipo == "dias" ? v * fracao(30) : v;
}

void SomaExata::somar(const Fracao& f) {
  const i128 inteiro = piso(f.num, f.den);
  inteiros_ += inteiro;
  const Fracao parte{f.num - inteiro * f.den, f.den};
  if (parte.num == 0) return;
  const i128 g = mdc(resto_.den, parte.den);
  if (resto_.den / g > kDenominadorMaximo / parte.den) {
    aproximado_ += static_cast<long double>(parte.num) / static_cast<long double>(parte.den);
    return;
  }
  resto_ = resto_ + parte;
  if (resto_.num >= resto_.den) inteiros_ += 1, resto_.num -= resto_.den;
}

Centavos SomaExata::arredondada() const {
  if (aproximado_ == 0) return static_cast<Centavos>(inteiros_ + arredondar_fracao(resto_));
  const long double x = static_cast<long double>(resto_.num) / static_cast<long double>(resto_.den) + aproximado_;
  return static_cast<Centavos>(inteiros_ + static_cast<i128>(std::floor(x + 0.5L)));
}

}  // namespace vencora
