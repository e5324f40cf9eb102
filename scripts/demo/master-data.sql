-- A little back office for the demo run.
INSERT INTO cadfunc (codfunc, nome, supervisor, recebecomissao, Ativo) VALUES
  (7, 'Carlos Souza', 'N', 'S', 'S'),
  (8, 'Marta Lima', 'S', 'S', 'S');
INSERT INTO cadcliente (codcli, cnpj, cpf, cliente, fantasia, cidade, uf, codmunicipio, codfunc, tipovenda) VALUES
  (152, '12.345.678/0001-90', NULL, 'Mercado Central Ltda', 'Mercado Central', 'Campinas', 'SP', 3509502, 7, 'A'),
  (153, NULL, '123.456.789-09', 'Joana Pereira', 'Bar da Joana', 'Campinas', 'SP', 3509502, 8, 'A');
INSERT INTO cadformapagamento (CodForma, descricao, acrescimo, desconto) VALUES (3, '30 dias', 0, 0);
