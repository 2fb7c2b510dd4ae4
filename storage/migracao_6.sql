-- Vencora Pro: a mensagem de boas-vindas entra no histórico de avisos.
-- O SQLite não muda a lista de tipos de uma tabela: ela é refeita com as mesmas linhas.

CREATE TABLE avisos_novo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente_id INTEGER NOT NULL REFERENCES clientes(id) ON DELETE CASCADE,
    data TEXT NOT NULL,
    hora TEXT NOT NULL DEFAULT (strftime('%H:%M:%S', 'now', 'localtime')),
    tipo TEXT NOT NULL CHECK (tipo IN ('antes','hoje','vencido','agradecimento','promessa','boas_vindas')),
    etapa TEXT,
    vencimento TEXT,
    modo TEXT NOT NULL DEFAULT '',
    texto TEXT NOT NULL DEFAULT ''
);

INSERT INTO avisos_novo (id, cliente_id, data, hora, tipo, etapa, vencimento, modo, texto)
    SELECT id, cliente_id, data, hora, tipo, etapa, vencimento, modo, texto FROM avisos;

DROP TABLE avisos;

ALTER TABLE avisos_novo RENAME TO avisos;

CREATE INDEX idx_avisos_cliente ON avisos(cliente_id, id);
