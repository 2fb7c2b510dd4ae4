#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "documents/qrcode.h"
#include "ferramenta.h"
#include "pasta_temporaria.h"
#include "rules/pix.h"
#include "storage/arquivos.h"

using namespace vencora;

namespace {
// The picture as a real phone app would see it: the SVG rendered by ImageMagick and
// read back by zbar's decoder. Some of ImageMagick's SVG readers ignore the density for a
// drawing without a size, so the picture is brought to a size a camera would see.
std::string decodificar(const std::string& svg) {
  PastaTemporaria pasta;
  escrever_arquivo(pasta / "qr.svg", svg);
  const std::string png = texto_do_caminho(pasta / "qr.png");
  rodar_ferramenta("convert", {"-density", "720", texto_do_caminho(pasta / "qr.svg"), "-flatten", "-scale", "800x800", png});
  EXPECT_TRUE(std::filesystem::exists(pasta / "qr.png"));
  std::string lido = rodar_ferramenta("zbarimg", {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", png});
  while (!lido.empty() && (lido.back() == '\n' || lido.back() == '\r')) lido.pop_back();
  return lido;
}
}  // namespace

TEST(QrCode, OLeitorDevolveOMesmoTexto) {
  const std::string codigos[] = {
      codigo_pix("123e4567-e12b-12d1-a456-426655440000", "Fulano de Tal", "BRASILIA", 0, ""),
      codigo_pix("Ana.Silva.Com.Um.Nome.Bem.Comprido@exemplo-de-dominio.com.br", "Padaria São João & Filhos Ltda",
                 "São José dos Campos", 9999999999.99, referencia_pix(123456, "2026-12-16")),
  };
  for (const std::string& c : codigos) EXPECT_EQ(decodificar(qr_svg(c)), c);
}

TEST(QrCode, MargemDeQuatroModulos) {
  const std::string svg = qr_svg("00020126580014br.gov.bcb.pix");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(viewBox="0 0 (\d+) (\d+)")re")));
  const int lado = std::stoi(m[1]);
  EXPECT_EQ(lado, std::stoi(m[2]));
  EXPECT_EQ((lado - 8 - 17) % 4, 0) << lado;  // a QR symbol is 17 + 4 × version modules wide
  // Every dark run lies inside the quiet zone: nothing starts before module 4 or ends after lado − 4.
  const std::regex run(R"(M(\d+) (\d+)h(\d+))");
  int menor_x = lado, menor_y = lado, maior_x = 0, maior_y = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), run); it != std::sregex_iterator(); ++it) {
    const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), w = std::stoi((*it)[3]);
    menor_x = std::min(menor_x, x);
    menor_y = std::min(menor_y, y);
    maior_x = std::max(maior_x, x + w);
    maior_y = std::max(maior_y, y + 1);
  }
  // The finder patterns touch all four inner edges.
  EXPECT_EQ(menor_x, 4);
  EXPECT_EQ(menor_y, 4);
  EXPECT_EQ(maior_x, lado - 4);
  EXPECT_EQ(maior_y, lado - 4);
}
