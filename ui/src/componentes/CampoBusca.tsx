import { Search } from 'lucide-react';

export interface PropsCampoBusca {
  valor: string;
  aoMudar: (texto: string) => void;
  placeholder?: string;
  id?: string;
  title?: string;
}

export function CampoBusca({ valor, aoMudar, placeholder, id, title }: PropsCampoBusca) {
  return (
    <div className="relative w-full max-w-md">
      <Search size={16} className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400" />
      <input
        type="text"
        id={id}
        title={title}
        aria-label={placeholder}
        className="campo pl-9"
        value={valor}
        placeholder={placeholder}
        onChange={(e) => aoMudar(e.target.value)}
      />
    </div>
  );
}
