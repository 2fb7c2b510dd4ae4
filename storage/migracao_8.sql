-- Vencora Pro: a nova mensalidade que passa a valer na próxima renovação.
-- Vazia (NULL): nenhuma mudança marcada. A renovação a grava como a mensalidade do
-- cliente e a apaga; o pagamento guarda a mensalidade de antes e a que aplicou, para
-- que desfazê-lo devolva as duas.
ALTER TABLE clientes ADD COLUMN nova_mensalidade REAL CHECK (nova_mensalidade IS NULL OR
    (typeof(nova_mensalidade) IN ('integer', 'real') AND nova_mensalidade BETWEEN 0 AND 1000000));
ALTER TABLE pagamentos ADD COLUMN mensalidade_anterior REAL CHECK (mensalidade_anterior IS NULL OR
    (typeof(mensalidade_anterior) IN ('integer', 'real') AND mensalidade_anterior BETWEEN 0 AND 1000000));
ALTER TABLE pagamentos ADD COLUMN mensalidade_aplicada REAL CHECK (mensalidade_aplicada IS NULL OR
    (typeof(mensalidade_aplicada) IN ('integer', 'real') AND mensalidade_aplicada BETWEEN 0 AND 1000000));
