-- Vencora Pro: histórico de avisos e promessa de pagamento.
-- Cada mensagem entregue ao WhatsApp ou copiada fica guardada com o seu texto;
-- excluir o cliente exclui o seu histórico.

CREATE TABLE avisos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente_id INTEGER NOT NULL REFERENCES clientes(id) ON DELETE CASCADE,
    data TEXT NOT NULL,
    hora TEXT NOT NULL DEFAULT (strftime('%H:%M:%S', 'now', 'localtime')),
    tipo TEXT NOT NULL CHECK (tipo IN ('antes','hoje','vencido','agradecimento','promessa')),
    etapa TEXT,
    vencimento TEXT,
    modo TEXT NOT NULL DEFAULT '',
    texto TEXT NOT NULL DEFAULT ''
);

CREATE INDEX idx_avisos_cliente ON avisos(cliente_id, id);

-- Data em que o cliente prometeu pagar (nula sem promessa); a renovação a apaga.
ALTER TABLE clientes ADD COLUMN promessa_pagamento TEXT;
