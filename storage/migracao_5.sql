-- Vencora Pro: telas de cada cliente, planos com preço por tela e créditos de fornecedor.
-- Num plano por tela, o valor do plano e o custo do fornecedor valem para uma tela;
-- o cliente paga (e custa) o plano vezes as suas telas.

ALTER TABLE clientes ADD COLUMN telas INTEGER NOT NULL DEFAULT 1 CHECK (telas BETWEEN 1 AND 99);

ALTER TABLE planos ADD COLUMN por_tela INTEGER NOT NULL DEFAULT 0 CHECK (por_tela IN (0, 1));

-- Um fornecedor pode vender créditos (um crédito = 30 dias de uma tela); cada ciclo de
-- uma tela de um plano gasta `creditos_por_ciclo` deles.
ALTER TABLE fornecedores ADD COLUMN por_creditos INTEGER NOT NULL DEFAULT 0 CHECK (por_creditos IN (0, 1));

ALTER TABLE planos ADD COLUMN creditos_por_ciclo INTEGER NOT NULL DEFAULT 1 CHECK (creditos_por_ciclo BETWEEN 1 AND 999);

-- Entradas (compras, quantidade positiva, com o valor pago) e saídas (renovações,
-- quantidade negativa) de créditos. A saída de uma renovação sai com ela.
CREATE TABLE movimentos_creditos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fornecedor_id INTEGER NOT NULL REFERENCES fornecedores(id) ON DELETE CASCADE,
    data TEXT NOT NULL,
    quantidade INTEGER NOT NULL CHECK (quantidade <> 0),
    valor REAL NOT NULL DEFAULT 0,
    pagamento_id INTEGER REFERENCES pagamentos(id) ON DELETE CASCADE,
    cliente_nome TEXT NOT NULL DEFAULT '',
    criado_em TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);

CREATE INDEX idx_movimentos_creditos_fornecedor ON movimentos_creditos(fornecedor_id, data);
CREATE INDEX idx_movimentos_creditos_pagamento ON movimentos_creditos(pagamento_id);
