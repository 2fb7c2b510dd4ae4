-- Vencora Pro: estrutura inicial.
-- Datas sempre em texto AAAA-MM-DD (horário local).

CREATE TABLE empresa (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    nome TEXT NOT NULL,
    cpf_cnpj TEXT NOT NULL DEFAULT '',
    telefone TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    cidade TEXT NOT NULL DEFAULT '',
    estado TEXT NOT NULL DEFAULT '',
    pix TEXT NOT NULL DEFAULT '',
    logo TEXT NOT NULL DEFAULT '',
    rodape TEXT NOT NULL DEFAULT ''
);

CREATE TABLE configuracoes (
    chave TEXT PRIMARY KEY,
    valor TEXT NOT NULL
);

-- Fornecedor = de quem você compra o serviço revendido. O custo por renovação
-- entra no demonstrativo para calcular o lucro.
CREATE TABLE fornecedores (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nome TEXT NOT NULL,
    custo REAL NOT NULL DEFAULT 0,
    contato TEXT NOT NULL DEFAULT '',
    observacao TEXT NOT NULL DEFAULT '',
    ativo INTEGER NOT NULL DEFAULT 1,
    criado_em TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);

-- Ciclo: 'mensal' (a cada N meses, mesmo dia) ou 'dias' (a cada N dias).
CREATE TABLE planos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nome TEXT NOT NULL,
    valor REAL NOT NULL DEFAULT 0,
    ciclo_tipo TEXT NOT NULL DEFAULT 'mensal' CHECK (ciclo_tipo IN ('mensal','dias')),
    ciclo_qtd INTEGER NOT NULL DEFAULT 1 CHECK (ciclo_qtd > 0),
    fornecedor_id INTEGER REFERENCES fornecedores(id) ON DELETE SET NULL,
    descricao TEXT NOT NULL DEFAULT '',
    ativo INTEGER NOT NULL DEFAULT 1,
    criado_em TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);

-- O cliente herda valor e ciclo do plano, mas pode ter os seus próprios.
-- dia_base guarda o dia original do vencimento mensal (31 -> 28/02 -> 31/03).
CREATE TABLE clientes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nome TEXT NOT NULL,
    telefone TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    cpf_cnpj TEXT NOT NULL DEFAULT '',
    plano_id INTEGER REFERENCES planos(id) ON DELETE SET NULL,
    fornecedor_id INTEGER REFERENCES fornecedores(id) ON DELETE SET NULL,
    valor REAL NOT NULL DEFAULT 0,
    -- Custo por renovação deste cliente (pode ser 0). Sugerido pelo fornecedor, editável.
    custo REAL NOT NULL DEFAULT 0,
    ciclo_tipo TEXT NOT NULL DEFAULT 'mensal' CHECK (ciclo_tipo IN ('mensal','dias')),
    ciclo_qtd INTEGER NOT NULL DEFAULT 1 CHECK (ciclo_qtd > 0),
    vencimento TEXT NOT NULL,
    dia_base INTEGER NOT NULL DEFAULT 1,
    situacao TEXT NOT NULL DEFAULT 'ativo' CHECK (situacao IN ('ativo','pausado','cancelado')),
    pausado_em TEXT,
    ultimo_aviso TEXT,
    observacao TEXT NOT NULL DEFAULT '',
    criado_em TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);
CREATE INDEX idx_clientes_vencimento ON clientes(vencimento);
CREATE INDEX idx_clientes_plano ON clientes(plano_id);

-- Cada renovação paga. Guarda cópia do nome do cliente/plano/fornecedor e do custo,
-- para o faturamento não mudar se o cadastro for editado ou excluído depois.
CREATE TABLE pagamentos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente_id INTEGER REFERENCES clientes(id) ON DELETE SET NULL,
    cliente_nome TEXT NOT NULL,
    plano_id INTEGER REFERENCES planos(id) ON DELETE SET NULL,
    plano_nome TEXT NOT NULL DEFAULT '',
    fornecedor_id INTEGER REFERENCES fornecedores(id) ON DELETE SET NULL,
    fornecedor_nome TEXT NOT NULL DEFAULT '',
    data TEXT NOT NULL,
    valor REAL NOT NULL DEFAULT 0,
    custo REAL NOT NULL DEFAULT 0,
    forma TEXT NOT NULL DEFAULT 'pix',
    vencimento_anterior TEXT NOT NULL,
    vencimento_novo TEXT NOT NULL,
    observacao TEXT NOT NULL DEFAULT '',
    criado_em TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);
CREATE INDEX idx_pagamentos_data ON pagamentos(data);
CREATE INDEX idx_pagamentos_cliente ON pagamentos(cliente_id);

INSERT INTO configuracoes (chave, valor) VALUES
    ('dias_alerta', '5'),
    ('renovar_base', 'vencimento'),
    ('whatsapp_modo', 'web'),
    ('usar_recibo', '1'),
    ('usar_cobranca', '1'),
    ('agradecer_ao_renovar', '1'),
    ('msg_antes', 'Olá, {nome}! Passando para lembrar que sua mensalidade vence {quando} ({vencimento}).

Plano: {plano}
Valor: {valor}{pix_linha}

Qualquer dúvida, estou à disposição.'),
    ('msg_hoje', 'Olá, {nome}! Sua mensalidade vence hoje ({vencimento}).

Plano: {plano}
Valor: {valor}{pix_linha}

Assim que pagar, me envie o comprovante, por favor.'),
    ('msg_vencido', 'Olá, {nome}! Sua mensalidade venceu {quando} ({vencimento}).

Plano: {plano}
Valor: {valor}{pix_linha}

Vamos regularizar? Assim que pagar, me envie o comprovante.'),
    ('msg_agradecimento', 'Olá, {nome}! Recebemos seu pagamento de {valor}. Muito obrigado!

Plano: {plano}
Próximo vencimento: {vencimento}

{empresa}');
