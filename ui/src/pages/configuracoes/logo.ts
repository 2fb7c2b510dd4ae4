// The logo the receipt prints: any picture the web view can read, as a PNG data URL
// no larger than 400 px on its longer side (never enlarged).
export const LADO_MAXIMO_LOGO = 400;

function carregar_imagem(url: string): Promise<HTMLImageElement> {
  return new Promise((resolver, rejeitar) => {
    const imagem = new Image();
    imagem.onload = () => resolver(imagem);
    imagem.onerror = () => rejeitar(new Error('Não foi possível ler a imagem escolhida.'));
    imagem.src = url;
  });
}

export async function reduzir_logo(arquivo: Blob): Promise<string> {
  const url = URL.createObjectURL(arquivo);
  try {
    const imagem = await carregar_imagem(url);
    const w = imagem.naturalWidth;
    const h = imagem.naturalHeight;
    if (!(w > 0 && h > 0)) throw new Error('Não foi possível ler a imagem escolhida.');
    const f = Math.min(1, LADO_MAXIMO_LOGO / Math.max(w, h));
    const superficie = document.createElement('canvas');
    superficie.width = Math.max(1, Math.round(w * f));
    superficie.height = Math.max(1, Math.round(h * f));
    const desenho = superficie.getContext('2d');
    if (!desenho) throw new Error('Não foi possível preparar a imagem.');
    desenho.drawImage(imagem, 0, 0, superficie.width, superficie.height);
    return superficie.toDataURL('image/png');
  } finally {
    URL.revokeObjectURL(url);
  }
}
