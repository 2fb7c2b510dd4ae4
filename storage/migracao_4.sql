-- Vencora Pro: de onde vem o cliente e o histórico da sua situação.

-- Canal por onde o cliente chegou (um texto da lista das configurações, vazio se
-- não informado) e o cliente que o indicou; excluir quem indicou apaga só a indicação.
ALTER TABLE clientes ADD COLUMN origem TEXT NOT NULL DEFAULT '';
ALTER TABLE clientes ADD COLUMN indicado_por INTEGER REFERENCES clientes(id) ON DELETE SET NULL ON UPDATE CASCADE;
CREATE INDEX idx_clientes_indicado_por ON clientes(indicado_por);

-- Cada mudança de situação do cliente, com o dia em que passou a valer: diz quem
-- estava ativo, pausado ou cancelado em qualquer dia passado.
-- reconstruida = 1: deduzida dos dados de antes desta versão.
CREATE TABLE situacoes_cliente (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    cliente_id INTEGER NOT NULL REFERENCES clientes(id) ON DELETE CASCADE ON UPDATE CASCADE,
    data TEXT NOT NULL,
    situacao TEXT NOT NULL CHECK (situacao IN ('ativo','pausado','cancelado')),
    reconstruida INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX idx_situacoes_cliente ON situacoes_cliente(cliente_id, data, id);

-- O passado: ativo desde o cadastro (ou desde o primeiro pagamento, se anterior);
-- a pausa desde pausado_em; o cancelamento sem data guardada, no vencimento em
-- que o cliente parou (nunca depois de hoje nem antes do início).
INSERT INTO situacoes_cliente (cliente_id, data, situacao, reconstruida)
SELECT c.id, MIN(substr(c.criado_em, 1, 10), COALESCE(p.primeiro, '9999-12-31')), 'ativo', 1
FROM clientes c LEFT JOIN (SELECT cliente_id, MIN(data) AS primeiro FROM pagamentos GROUP BY cliente_id) p
    ON p.cliente_id = c.id;

INSERT INTO situacoes_cliente (cliente_id, data, situacao, reconstruida)
SELECT c.id,
       MAX(s.data, MIN(CASE WHEN c.situacao = 'pausado' AND c.pausado_em IS NOT NULL THEN c.pausado_em
                            ELSE c.vencimento END, date('now', 'localtime'))),
       c.situacao, 1
FROM clientes c JOIN situacoes_cliente s ON s.cliente_id = c.id
WHERE c.situacao IN ('pausado', 'cancelado');

-- Daqui em diante, cada cadastro e cada mudança de situação, por qualquer caminho
-- (só as três situações que o cliente pode ter).
CREATE TRIGGER situacao_ao_cadastrar AFTER INSERT ON clientes
WHEN NEW.situacao IN ('ativo', 'pausado', 'cancelado')
BEGIN
    INSERT INTO situacoes_cliente (cliente_id, data, situacao)
    VALUES (NEW.id, substr(NEW.criado_em, 1, 10), NEW.situacao);
END;

CREATE TRIGGER situacao_ao_mudar AFTER UPDATE OF situacao ON clientes
WHEN NEW.situacao IS NOT OLD.situacao AND NEW.situacao IN ('ativo', 'pausado', 'cancelado')
BEGIN
    INSERT INTO situacoes_cliente (cliente_id, data, situacao)
    VALUES (NEW.id,
            CASE WHEN NEW.situacao = 'pausado' AND NEW.pausado_em IS NOT NULL THEN NEW.pausado_em
                 ELSE date('now', 'localtime') END,
            NEW.situacao);
END;
