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

-- Vencora Pro: linhas de teste e a lista do painel do fornecedor.
-- Um teste é um cliente com `teste_ate` (AAAA-MM-DD HH:MM); ao virar cliente, `teste_ate`
-- volta a NULL e `teste_convertido` guarda o dia. `teste_inicio` fica para as contagens do mês.

ALTER TABLE clientes ADD COLUMN teste_ate TEXT;

ALTER TABLE clientes ADD COLUMN teste_inicio TEXT;

ALTER TABLE clientes ADD COLUMN teste_convertido TEXT;

-- A linha do cliente no painel do fornecedor: a criar, ativa, bloqueada ou encerrada, e o
-- último pagamento já renovado lá.
ALTER TABLE clientes ADD COLUMN linha_painel TEXT NOT NULL DEFAULT 'a_criar'
    CHECK (linha_painel IN ('a_criar', 'ativa', 'bloqueada', 'encerrada'));

ALTER TABLE clientes ADD COLUMN painel_pagamento_id INTEGER;

-- Os clientes de antes já têm a sua linha no painel, renovada até o último pagamento.
UPDATE clientes SET
    linha_painel = CASE WHEN situacao = 'cancelado' THEN 'encerrada' ELSE 'ativa' END,
    painel_pagamento_id = (SELECT MAX(p.id) FROM pagamentos p WHERE p.cliente_id = clientes.id);

CREATE INDEX idx_clientes_teste ON clientes(teste_ate) WHERE teste_ate IS NOT NULL;

-- As contagens do mês (testes dados e convertidos) leem só os testes.
CREATE INDEX idx_clientes_teste_inicio ON clientes(teste_inicio) WHERE teste_inicio IS NOT NULL;

CREATE INDEX idx_clientes_teste_convertido ON clientes(teste_convertido) WHERE teste_convertido IS NOT NULL;

-- O que foi feito no painel, para o histórico do cliente.
CREATE TABLE tarefas_feitas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente_id INTEGER NOT NULL REFERENCES clientes(id) ON DELETE CASCADE,
    tipo TEXT NOT NULL CHECK (tipo IN ('criar', 'renovar', 'bloquear', 'desbloquear', 'encerrar')),
    data TEXT NOT NULL,
    hora TEXT NOT NULL DEFAULT (strftime('%H:%M:%S', 'now', 'localtime'))
);

CREATE INDEX idx_tarefas_feitas_cliente ON tarefas_feitas(cliente_id, id);

-- O fim do teste entra no histórico de avisos: a tabela é refeita com as mesmas linhas.
CREATE TABLE avisos_novo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente_id INTEGER NOT NULL REFERENCES clientes(id) ON DELETE CASCADE,
    data TEXT NOT NULL,
    hora TEXT NOT NULL DEFAULT (strftime('%H:%M:%S', 'now', 'localtime')),
    tipo TEXT NOT NULL CHECK (tipo IN ('antes','hoje','vencido','agradecimento','promessa','boas_vindas','fim_teste')),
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
