-- Vencora Pro: dados de acesso de cada cliente (usuário, senha, aplicativo…).
-- Os campos vêm da configuração campos_acesso; um valor secreto fica cifrado
-- enquanto há senha de acesso (cifrado = 1: base64 do nonce e do texto cifrado).

CREATE TABLE acessos_clientes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente_id INTEGER NOT NULL REFERENCES clientes(id) ON DELETE CASCADE,
    campo TEXT NOT NULL CHECK (length(campo) BETWEEN 1 AND 60),
    valor TEXT NOT NULL DEFAULT '',
    cifrado INTEGER NOT NULL DEFAULT 0 CHECK (cifrado IN (0, 1)),
    UNIQUE (cliente_id, campo)
);
