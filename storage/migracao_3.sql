-- Vencora Pro: extratos bancários conciliados e pagadores lembrados.
-- Cada extrato importado guarda as linhas que renovaram um cliente, com o que
-- reconhece a mesma linha em outro arquivo do mesmo banco e conta (FITID, data,
-- valor, descrição e a ordem entre linhas iguais do mesmo dia).

CREATE TABLE extratos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    arquivo TEXT NOT NULL,
    banco TEXT NOT NULL DEFAULT '',
    conta TEXT NOT NULL DEFAULT '',
    inicio TEXT,
    fim TEXT,
    importado_em TEXT NOT NULL DEFAULT (datetime('now','localtime')),
    desfeito_em TEXT
);

-- Desfazer a renovação apaga o pagamento e, com ele, a linha: ela pode ser conciliada de novo.
CREATE TABLE extrato_linhas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    extrato_id INTEGER NOT NULL REFERENCES extratos(id) ON DELETE CASCADE,
    banco TEXT NOT NULL,
    conta TEXT NOT NULL,
    fitid TEXT NOT NULL DEFAULT '',
    fitid_repetido INTEGER NOT NULL DEFAULT 0,
    data TEXT NOT NULL,
    centavos INTEGER NOT NULL,
    descricao TEXT NOT NULL DEFAULT '',
    ordem INTEGER NOT NULL DEFAULT 1,
    pagador TEXT NOT NULL DEFAULT '',
    cliente_id INTEGER REFERENCES clientes(id) ON DELETE SET NULL,
    pagamento_id INTEGER NOT NULL REFERENCES pagamentos(id) ON DELETE CASCADE
);
CREATE INDEX idx_extrato_linhas_chave ON extrato_linhas(banco, conta, data);
CREATE INDEX idx_extrato_linhas_extrato ON extrato_linhas(extrato_id);
CREATE INDEX idx_extrato_linhas_pagamento ON extrato_linhas(pagamento_id);

-- Nome de quem paga por um cliente (o cônjuge, uma empresa), confirmado pelo usuário.
CREATE TABLE pagadores_lembrados (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente_id INTEGER NOT NULL REFERENCES clientes(id) ON DELETE CASCADE,
    nome TEXT NOT NULL,
    chave TEXT NOT NULL,
    criado_em TEXT NOT NULL DEFAULT (datetime('now','localtime')),
    UNIQUE (cliente_id, chave)
);
CREATE INDEX idx_pagadores_lembrados_chave ON pagadores_lembrados(chave);
