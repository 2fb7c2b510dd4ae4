export function Logo({ tamanho }: { tamanho: number }) {
  return (
    <img
      src={`${import.meta.env.BASE_URL}logo.svg`}
      alt=""
      width={tamanho}
      height={tamanho}
      draggable={false}
      className="shrink-0"
      style={{ width: tamanho, height: tamanho }}
    />
  );
}
