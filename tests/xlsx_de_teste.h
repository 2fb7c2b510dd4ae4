#pragma once
// Workbooks made by the tests themselves, part by part, with minizip: the cases a sheet
// program writes (and the ones it never would, for the refusals), each exactly as
// needed. A part can be streamed, so a sheet of a million rows is never held.
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

#include "pasta_temporaria.h"

class ZipDeTeste {
 public:
  explicit ZipDeTeste(const std::filesystem::path& caminho) : caminho_(caminho) {
    z_ = zipOpen64(caminho.string().c_str(), APPEND_STATUS_CREATE);
    if (!z_) throw std::runtime_error("zipOpen64");
  }
  ~ZipDeTeste() {
    if (z_) zipClose(z_, nullptr);
  }
  // A part, compressed; `senha` makes it one of a password-protected zip.
  void parte(const std::string& nome, const std::string& conteudo, const char* senha = nullptr) {
    abrir(nome, senha, senha ? crc32(0, reinterpret_cast<const Bytef*>(conteudo.data()), static_cast<uInt>(conteudo.size())) : 0);
    escrever(conteudo);
    fechar();
  }
  void abrir(const std::string& nome, const char* senha = nullptr, unsigned long crc = 0) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip3_64(z_, nome.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, senha, crc, 1) != ZIP_OK)
      throw std::runtime_error("zipOpenNewFileInZip");
  }
  void escrever(const std::string& pedaco) {
    if (zipWriteInFileInZip(z_, pedaco.data(), static_cast<unsigned>(pedaco.size())) != ZIP_OK)
      throw std::runtime_error("zipWriteInFileInZip");
  }
  void fechar() { zipCloseFileInZip(z_); }

  // A part of `cabeca` followed by `megas` MB of blanks, deflated a piece at a time,
  // whose header claims `declarado` bytes once inflated, whatever it really holds.
  void parte_mentirosa(const std::string& nome, const std::string& cabeca, int megas, std::uint64_t declarado) {
    zip_fileinfo info{};
    zipOpenNewFileInZip2_64(z_, nome.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1, 1);
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const std::string brancos(1 << 20, ' ');
    std::string saida(1 << 16, '\0');
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(cabeca.data()), static_cast<uInt>(cabeca.size()));
    const auto passar = [&](const std::string& entrada, int modo) {
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.data()));
      s.avail_in = static_cast<uInt>(entrada.size());
      do {
        s.next_out = reinterpret_cast<Bytef*>(saida.data());
        s.avail_out = static_cast<uInt>(saida.size());
        deflate(&s, modo);
        escrever(saida.substr(0, saida.size() - s.avail_out));
      } while (s.avail_out == 0);
    };
    passar(cabeca, Z_NO_FLUSH);
    for (int i = 0; i < megas; ++i) {
      crc = crc32(crc, reinterpret_cast<const Bytef*>(brancos.data()), static_cast<uInt>(brancos.size()));
      passar(brancos, Z_NO_FLUSH);
    }
    passar("", Z_FINISH);
    deflateEnd(&s);
    zipCloseFileInZipRaw64(z_, declarado, crc);
  }

  // Closes the zip and gives its bytes.
  std::string bytes() {
    zipClose(z_, nullptr);
    z_ = nullptr;
    return ler_arquivo(caminho_);
  }

 private:
  std::filesystem::path caminho_;
  zipFile z_ = nullptr;
};

// A workbook with the usual parts; each sheet is given as the inside of its <worksheet>
// (its <sheetData> and whatever follows it).
struct LivroDeTeste {
  struct Aba {
    Aba(std::string n, std::string x, std::string e = "", bool a_parte = false)
        : nome(std::move(n)), xml(std::move(x)), estado(std::move(e)), parte_a_parte(a_parte) {}
    std::string nome, xml, estado;
    bool parte_a_parte;  // its part is written by the test itself
  };
  std::vector<Aba> abas;
  std::vector<std::string> textos;  // shared strings, as the inside of each <si>
  std::string formatos;             // <numFmt> elements
  std::string estilos = "<xf numFmtId=\"0\"/>";  // <xf> elements of cellXfs; index 0 first
  bool sistema_1904 = false;
  std::string prefixo;  // "x:" writes every element of the parts with a namespace prefix
  const char* senha = nullptr;  // the sheets' parts encrypted with it

  std::string bytes(const std::filesystem::path& pasta) const {
    ZipDeTeste z(pasta / "livro.xlsx");
    escrever_em(z);
    return z.bytes();
  }

  void escrever_em(ZipDeTeste& z) const {
    const std::string ns = prefixo.empty() ? "xmlns" : "xmlns:" + prefixo.substr(0, prefixo.size() - 1);
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    z.parte("[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>");
    z.parte("_rels/.rels",
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    std::string livro = "<?xml version=\"1.0\"?><" + prefixo + "workbook " + ns + "=\"" + main + "\" xmlns:r=\"" + rel + "\">";
    if (sistema_1904) livro += "<" + prefixo + "workbookPr date1904=\"1\"/>";
    livro += "<" + prefixo + "sheets>";
    std::string rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t i = 0; i < abas.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      livro += "<" + prefixo + "sheet name=\"" + abas[i].nome + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"" +
               (abas[i].estado.empty() ? "" : " state=\"" + abas[i].estado + "\"") + "/>";
      rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
      if (!abas[i].parte_a_parte)
        z.parte("xl/worksheets/sheet" + n + ".xml",
                "<?xml version=\"1.0\"?><" + prefixo + "worksheet " + ns + "=\"" + main + "\">" + abas[i].xml + "</" +
                    prefixo + "worksheet>",
                senha);
    }
    livro += "</" + prefixo + "sheets></" + prefixo + "workbook>";
    rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>";
    rels += "<Relationship Id=\"rIdT\" Type=\"" + rel + "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>";
    rels += "</Relationships>";
    z.parte("xl/workbook.xml", livro);
    z.parte("xl/_rels/workbook.xml.rels", rels);
    z.parte("xl/styles.xml", "<?xml version=\"1.0\"?><" + prefixo + "styleSheet " + ns + "=\"" + main + "\"><" + prefixo +
                                 "numFmts>" + formatos + "</" + prefixo + "numFmts><" + prefixo +
                                 "cellStyleXfs><xf numFmtId=\"14\"/></" + prefixo + "cellStyleXfs><" + prefixo + "cellXfs>" +
                                 estilos + "</" + prefixo + "cellXfs></" + prefixo + "styleSheet>");
    std::string sst = "<?xml version=\"1.0\"?><" + prefixo + "sst " + ns + "=\"" + main + "\">";
    for (const auto& t : textos) sst += "<" + prefixo + "si>" + t + "</" + prefixo + "si>";
    z.parte("xl/sharedStrings.xml", sst + "</" + prefixo + "sst>");
  }
};
