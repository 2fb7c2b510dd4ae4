#pragma once
// QR codes drawn as SVG, so the window, the browser and any document show the same
// picture of a Pix code.
#include <string>

namespace vencora {

// The text as a QR code (error correction level M, byte mode where needed) in an SVG
// with a white quiet zone of 4 modules; the picture has no fixed size, only a
// viewBox of one unit per module. Throws std::runtime_error when the text cannot be
// encoded.
std::string qr_svg(const std::string& texto);

}  // namespace vencora
