-- Vencora Pro: telas de cada cliente e planos com preço por tela.
-- Num plano por tela, o valor do plano e o custo do fornecedor valem para uma tela;
-- o cliente paga (e custa) o plano vezes as suas telas.

ALTER TABLE clientes ADD COLUMN telas INTEGER NOT NULL DEFAULT 1 CHECK (telas BETWEEN 1 AND 99);

ALTER TABLE planos ADD COLUMN por_tela INTEGER NOT NULL DEFAULT 0 CHECK (por_tela IN (0, 1));
