// The printed-order page header: a print job on the window's report
// component, with the order and its user placed as the code that prints
// places them, against the test server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/form1.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/format_settings.h"
#include "tests/support/test_database.h"
#include "tests/support/test_locale.h"
#include "tests/support/test_machine.h"

namespace {

using Strings = std::vector<std::string>;

// One placed text as "<operation> <line>,<column> <style> <text>".
std::string Placed(const char* operation, int line, int column, int style, const std::string& text) {
  // The buffer holds only the short head, such as "Centred 1,48 0x09 ". The text is appended
  // outside it, so a long text is never cut by the buffer size.
  char head[48];
  std::snprintf(head, sizeof head, "%s %d,%d 0x%02X ", operation, line, column, style);
  return head + text;
}
std::string At(int line, int column, int style, const std::string& text) {
  return Placed("At", line, column, style, text);
}
std::string Centred(int line, int column, int style, const std::string& text) {
  return Placed("Centred", line, column, style, text);
}
std::string Right(int line, int column, int style, const std::string& text) {
  return Placed("Right", line, column, style, text);
}
// Plain texts are listed with style 0, so their head ends in 0x00.
std::string Plain(int line, int column, const std::string& text) { return Placed("Plain", line, column, 0, text); }

// The print date and time, of the clock the tests set.
const TDateTime kNow = EncodeDate(2026, 12, 18) + EncodeTime(15, 4, 5, 678);
// kNow carries 678 milliseconds, which must not show in the printed time.
const std::string kPrintedAt = "   Impresso em: 18/12/2026 15:04:05";

Strings ItemHeadsAndSeparators() {
  return {At(14, 1, 0x40, "Item"),        At(14, 7, 0x40, "Código"_cp1252), At(14, 15, 0x40, "Referencia"),
          At(14, 29, 0x40, "Descrição"_cp1252), At(14, 66, 0x40, "UN"),     At(14, 70, 0x40, "Qtde"),
          At(14, 78, 0x40, "Vl.Unit."),   At(14, 88, 0x40, "Sub-Total"),     Plain(14, 5, "|"),
          Plain(14, 13, "|"),             Plain(14, 27, "|"),                Plain(14, 65, "|"),
          Plain(14, 69, "|"),             Plain(14, 76, "|"),                Plain(14, 86, "|"),
          Plain(8, 1, ""),                Plain(13, 1, ""),                  Plain(15, 1, "")};
}

Strings ClientBlock() {
  return {At(9, 1, 0x20, "Raz.Soc.:007 - Mercado Central"), At(10, 55, 0x20, "Fone....:(19) 4444-0000"),
          At(10, 1, 0x20, "Fatansia:Mercadinho"),           At(9, 55, 0x20, "CNPJ....:12.345.678/0001-90"),
          At(11, 1, 0x20, "Endereço:Av. Brasil, 1500"_cp1252), At(11, 55, 0x20, "Cidade..:Campinas - SP"),
          At(12, 1, 0x20, "Bairro..:Centro"),               At(12, 55, 0x20, "Cep.....:13010-000")};
}

// The first list is taken by value, so the caller's list stays as it was and calls can be nested.
Strings Join(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each test gets its own database, window and fixed clock. The usual order is to change rows with
// db.Exec, call PlaceOrderAndUser to load them, call Print, and compare what Texts returns.
class PageHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    // FormatSettings is global, so it is kept here and put back in TearDown; otherwise the
    // day-first dates would leak into other tests.
    saved_ = FormatSettings;
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    FormatSettings.DateSeparator = '/';
    FormatSettings.LongTimeFormat = "hh:nn:ss";
    FormatSettings.TimeSeparator = ':';
    SetClockHook([] { return kNow; });
    // Order 1233 is yesterday's and differs from 1234 in seller, payment form and delivery date,
    // so a header built from the wrong order shows. Order 1234 has two item rows. The 'S' in
    // cadparametos turns the company block on. Accented letters are written as single cp1252
    // bytes.
    db.Exec("INSERT INTO cadempresa VALUES (1, 'Zibalto Distribuidora', '12.000.000/0001-00', 'Rua das Flores, 100',"
            " '01234-000', 'S\xE3o Paulo', 'SP', '(11) 5555-1234');"
            "INSERT INTO cadparametos VALUES (1, 'V', 'S');"
            "INSERT INTO cadfunc (codfunc, nome, apelido, recebecomissao) VALUES"
            " (1, 'Maria Aparecida Souza', 'Maria', 'S'), (2, 'Joana Lima', NULL, 'N'),"
            " (3, 'Pedro Alves', 'Pedrinho', 'N');"
            "INSERT INTO cadformapagamento (CodForma, descricao) VALUES (3, 'Boleto 28 dias'), (4, 'Dinheiro');"
            "INSERT INTO cadcliente"
            " (codcli, cnpj, cpf, cliente, fantasia, tel1, endereco, numero, bairro, cidade, CEP, uf) VALUES"
            " (7, '12.345.678/0001-90', '123.456.789-00', 'Mercado Central', 'Mercadinho', '(19) 4444-0000',"
            " 'Av. Brasil', '1500', 'Centro', 'Campinas', '13010-000', 'SP');"
            "INSERT INTO cadprod (codprod, descricao, referencia, und) VALUES (1, 'Arroz 5kg', 'ARZ5', 'UN');"
            "INSERT INTO pedido (numped, codcli, codfunc, CodForma, dtpedido, dtprevisao) VALUES"
            " (1233, 7, 3, 4, CURRENT_DATE - INTERVAL 1 DAY, '2024-03-07'),"
            " (1234, 7, 1, 3, CURRENT_DATE, '2024-03-08');"
            "INSERT INTO pedidoitens (numped, codprod) VALUES (1233, 1), (1234, 1), (1234, 1)");
    // The order is dated by the server's CURRENT_DATE, not by the clock hook, so the expected date
    // is asked of the server as well.
    today = db.Scalar("select date_format(current_date, '%d/%m/%Y')");
  }
  void TearDown() override {
    SetClockHook({});
    FormatSettings = saved_;
  }

  // As the code that prints: the order query on the first row of today's
  // order, the user query on the user who entered it.
  void PlaceOrderAndUser() {
    // Opening a query that is already open would keep its old rows. Closing first makes changes
    // made through db.Exec visible.
    window->qryPedido->Close();
    window->qryPedido->Open();
    window->qryUsuario->Close();
    window->qryUsuario->Open();
    while (!window->qryUsuario->Eof() && window->qryUsuarionome->AsString() != "Joana Lima") window->qryUsuario->Next();
    // The search also stops at the end of the rows, so this tells a found user from a missing one.
    ASSERT_EQ(window->qryUsuarionome->AsString(), "Joana Lima");
  }
  // The order query's statement with one of its selected columns replaced.
  void OrderStatementWith(const std::string& column, const std::string& replacement) {
    // The lines are taken before Clear empties the statement they come from.
    TStringList lines = window->qryPedido->SQL;
    window->qryPedido->SQL.Clear();
    for (std::string line : lines) {
      // Only the first match in a line is replaced, and lines without the column go back
      // unchanged.
      if (auto at = line.find(column); at != std::string::npos) line.replace(at, column.size(), replacement);
      window->qryPedido->SQL.Add(line);
    }
  }

  void Print(int pages) {
    window->RDprint2->Open();
    // Open starts page 1 itself, so the loop begins at 2: Print(3) calls NewPage twice and
    // Print(1) not at all.
    for (int page = 2; page <= pages; ++page) window->RDprint2->NewPage();
    window->RDprint2->Close();
  }
  // A page's texts in the order placed, or those of one line.
  Strings Texts(int page, int line = 0) {
    // The names are indexed by the numeric value of Operation, so their order has to follow that
    // of its enumerators.
    static const char* const names[] = {"At", "Centred", "Right", "Plain"};
    Strings texts;
    // Pages are numbered from 1 here and from 0 in the report. A page that was not printed makes
    // at() throw.
    for (const TRDPlacedText& t : window->RDprint2->Pages().at(static_cast<std::size_t>(page - 1)).Texts()) {
      if (line != 0 && t.Line != line) continue;
      EXPECT_EQ(t.Colour, clBlack) << t.Text;
      texts.push_back(Placed(names[static_cast<int>(t.Operation)], t.Line, t.Column, t.Style, t.Text));
    }
    return texts;
  }
  TestDatabase db;
  TestMachine machine;
  // Declared after db because OpenWindow uses it. Members are destroyed in reverse, so the window
  // also goes before its database.
  std::unique_ptr<TForm1> window = OpenWindow(db);
  std::string today;
  TFormatSettings saved_;
};

}  // namespace

TEST_F(PageHeader, TheQuotationHeaderLineByLine) {
  PlaceOrderAndUser();
  Print(3);
  ASSERT_EQ(window->RDprint2->Pages().size(), 3u);
  const Strings head = {
      Centred(1, 48, 0x09, "ORÇAMENTO"_cp1252),
      Centred(2, 48, 0x21, "Zibalto Distribuidora"),
      Centred(3, 48, 0x20, "Rua das Flores, 100"),
      Centred(4, 48, 0x20, "01234-000 - S\xE3o Paulo - SP"),
      Centred(5, 48, 0x20, "Fone: (11) 5555-1234"),
      Right(5, 96, 0x80, "Digitado por: Joana Lima"),
      At(6, 1, 0x23, "Forma Pgto...: Boleto 28 dias"),
      At(7, 1, 0x20, "Número: 0000001234   Dt.Pedido: "_cp1252 + today + "    Impresso por: ZIBALTO"),
      At(5, 1, 0x21, "Prev. Entrega: 08/03/2024"),
  };
  for (int page = 1; page <= 3; ++page) {
    // "&page&" is still unreplaced in the placed text; only the current page's number is filled
    // in.
    const Strings pageAndSeller = {Right(7, 100, 0x20, "   Página: "_cp1252 + std::to_string(page) + " de &page&"),
                                   Right(6, 96, 0x80, kPrintedAt),
                                   Centred(6, 48, 0x21, "Vendedor(a): Maria Aparecida Souza")};
    const Strings expected = Join(Join(Join(head, pageAndSeller), ClientBlock()), ItemHeadsAndSeparators());
    EXPECT_EQ(Texts(page), expected) << "page " << page;
  }

  // The order number reached the payment-form look-up as a bound number.
  EXPECT_EQ(window->qryEu->SQL.Text(),
            "select descricao from cadformapagamento where CodForma in ( select CodForma from pedido where "
            "numped=:numped)\r\n");
  // Page 3's number ends at column 100 whatever its pitch; nothing past column 80 is cut.
  const TRDPage& third = window->RDprint2->Pages()[2];
  const TRDPlacedText& pageText = third.Texts().at(9);
  EXPECT_EQ(pageText.StartColumn + pageText.Width - 1, 100);
  const Strings plain = third.PlainLines();
  ASSERT_EQ(plain.size(), 66u);
  // "Descrição" starts at column 29 and fills nine columns, up to 37. The next bar is at column
  // 65, which leaves 27 blanks. The count works because cp1252 gives each accented letter one
  // byte.
  EXPECT_EQ(plain[13], "Item| Código| Referencia  | Descrição"_cp1252 + std::string(27, ' ') +
                           "|UN |Qtde  | Vl.Unit.| Sub-Total");
  EXPECT_EQ(plain[7], "");
  EXPECT_EQ(plain[12], "");
  EXPECT_EQ(plain[8].substr(0, 30), "Raz.Soc.:007 - Mercado Central");
}

TEST_F(PageHeader, ThePackingListHeaderLineByLine) {
  db.Exec("UPDATE cadempresa SET cnpj='71.509.226/0001-83'");
  PlaceOrderAndUser();
  Print(2);
  for (int page = 1; page <= 2; ++page) {
    const Strings expected = Join(
        Join({Centred(1, 48, 0x09, "ROMANEIO"), At(7, 1, 0x20, "Pedido: 0000001234   Prev. Entrega: 08/03/2024"),
              At(5, 1, 0x21, "Dt.Pedido: " + today),
              Right(7, 100, 0x20, "   Página: "_cp1252 + std::to_string(page) + " de &page&"),
              Right(6, 96, 0x80, kPrintedAt), Centred(6, 48, 0x09, "Vendedor(a): Maria Aparecida Souza")},
             ClientBlock()),
        ItemHeadsAndSeparators());
    EXPECT_EQ(Texts(page), expected) << "page " << page;
  }
}

// The number is compared as text, punctuation and trailing blanks included. One extra space or
// missing dots give the quotation with its delivery date, as for an unknown company.
TEST_F(PageHeader, TheCompanyNumberChoosesTheHeaderExactly) {
  struct Case {
    const char* cnpj;
    const char* title;
    bool deliveryDate;
  };
  // The second listed number also has its own layout: a quotation, but without the delivery date.
  for (const Case& c : {Case{"71.509.226/0001-83", "ROMANEIO", false},
                        Case{"71.509.226/0001-83 ", "ORÇAMENTO", true},
                        Case{"71509226000183", "ORÇAMENTO", true},
                        Case{"64.118.302/0001-55", "ORÇAMENTO", false},
                        Case{"64.118.302/0001-55 ", "ORÇAMENTO", true}}) {
    db.Exec(std::string("UPDATE cadempresa SET cnpj='") + c.cnpj + "'");
    PlaceOrderAndUser();
    Print(1);
    const Strings texts = Texts(1);
    // The titles above are UTF-8, while placed texts are cp1252.
    const std::string title = cp1252::FromUtf8(c.title);
    EXPECT_EQ(texts[0], Centred(1, 48, 0x09, title)) << c.cnpj;
    const bool hasDeliveryDate =
        std::find(texts.begin(), texts.end(), At(5, 1, 0x21, "Prev. Entrega: 08/03/2024")) != texts.end();
    EXPECT_EQ(hasDeliveryDate, c.deliveryDate) << c.cnpj;
    // The packing list has no payment form line, so the checks below are for quotations only.
    if (title == "ROMANEIO") continue;
    EXPECT_NE(std::find(texts.begin(), texts.end(), At(6, 1, 0x23, "Forma Pgto...: Boleto 28 dias")), texts.end())
        << c.cnpj;
    if (!c.deliveryDate) {
      // The whole line is compared, so a delivery date in another wording or style would fail too.
      EXPECT_EQ(Texts(1, 5), (Strings{Centred(5, 48, 0x20, "Fone: (11) 5555-1234"),
                                       Right(5, 96, 0x80, "Digitado por: Joana Lima")}));
    }
  }
}

TEST_F(PageHeader, OnlyAnSGivesTheCompanyBlock) {
  // The values are spliced in as SQL, quotes included, so that NULL can stand beside the strings.
  // The lower-case 's' shows that case matters.
  for (const char* flag : {"'s'", "'N'", "NULL", "''"}) {
    db.Exec(std::string("UPDATE cadparametos SET ImprCabecalho=") + flag);
    PlaceOrderAndUser();
    Print(1);
    EXPECT_EQ(Texts(1, 2), Strings{}) << flag;
    EXPECT_EQ(Texts(1, 3), Strings{}) << flag;
    EXPECT_EQ(Texts(1, 4), Strings{}) << flag;
    EXPECT_EQ(Texts(1, 5), (Strings{Right(5, 96, 0x80, "Digitado por: Joana Lima"),
                                     At(5, 1, 0x21, "Prev. Entrega: 08/03/2024")}))
        << flag;
  }
}

TEST_F(PageHeader, WithoutASellerTheOrderIsADirectSale) {
  // Both the packing list and the quotation are tried, each with a seller code of 0 and of NULL.
  for (const char* cnpj : {"71.509.226/0001-83", "12.000.000/0001-00"}) {
    for (const char* seller : {"0", "NULL"}) {
      db.Exec(std::string("UPDATE cadempresa SET cnpj='") + cnpj + "'; UPDATE pedido SET codfunc=" + seller);
      PlaceOrderAndUser();
      Print(1);
      const Strings texts = Texts(1);
      EXPECT_NE(std::find(texts.begin(), texts.end(), Centred(6, 48, 0x21, "Venda Direta")), texts.end())
          << cnpj << " " << seller;
      // The query is closed and its statement still lists the sellers on commission, so no look-up
      // was made for the missing seller.
      EXPECT_FALSE(window->qryFuncionario->Active());
      EXPECT_EQ(window->qryFuncionario->SQL.Text(),
                "SELECT * from cadfunc\r\nwhere recebecomissao='S'\r\norder by nome\r\n");
    }
  }
  // A seller code without a row: the label alone.
  db.Exec("UPDATE pedido SET codfunc=99");
  PlaceOrderAndUser();
  Print(1);
  EXPECT_EQ(Texts(1, 6).at(2), Centred(6, 48, 0x21, "Vendedor(a): "));
}

TEST_F(PageHeader, TheClientsDocumentCodeAndLongNames) {
  struct Case {
    const char* cnpj;  // SQL
    const char* line;
  };
  // A number that is null, empty, blank or only the punctuation of its mask counts as absent, and
  // the CPF is printed instead. One with digits is kept, leading space included.
  for (const Case& c : {Case{"NULL", "CPF.....:123.456.789-00"},
                        Case{"''", "CPF.....:123.456.789-00"},
                        Case{"'   '", "CPF.....:123.456.789-00"},
                        Case{"'  .   .   /    -  '", "CPF.....:123.456.789-00"},
                        Case{"' 12.345.678/0001-90'", "CNPJ....: 12.345.678/0001-90"}}) {
    db.Exec(std::string("UPDATE cadcliente SET cnpj=") + c.cnpj);
    PlaceOrderAndUser();
    Print(1);
    EXPECT_EQ(Texts(1, 9).at(1), At(9, 55, 0x20, c.line)) << c.cnpj;
  }

  const std::string name60 = "Supermercado Central de Abastecimento do Interior Paulista S";
  const std::string trade50 = "Mercadinho da Esquina do Bairro Jardim das Flores ";
  // The lengths are checked because the expected cuts below are worked out from them.
  ASSERT_EQ(name60.size(), 60u);
  ASSERT_EQ(trade50.size(), 50u);
  db.Exec("UPDATE cadcliente SET cliente='" + name60 + "', fantasia='" + trade50 + "'");
  PlaceOrderAndUser();
  Print(1);
  // The name is cut to 38 characters: with the 15 of "Raz.Soc.:007 - " it ends at column 53, short
  // of the document number at column 55.
  EXPECT_EQ(Texts(1, 9).at(0), At(9, 1, 0x20, "Raz.Soc.:007 - Supermercado Central de Abastecimento "));
  // "Fatansia:" takes 9 columns, so 44 characters of the trade name end at column 53 as well.
  EXPECT_EQ(Texts(1, 10).at(1), At(10, 1, 0x20, "Fatansia:" + trade50.substr(0, 44)));
}

TEST_F(PageHeader, NumbersAbove32BitsPrintAndLookUpAsTheyAre) {
  // Both codes exceed 4294967295, the largest unsigned 32-bit value. The columns are widened
  // before the rows change, and the order's item rows and the client's row get the new numbers
  // too, so that they still match.
  db.Exec("ALTER TABLE pedido MODIFY numped BIGINT NOT NULL AUTO_INCREMENT, MODIFY codcli BIGINT;"
          "ALTER TABLE pedidoitens MODIFY numped BIGINT; ALTER TABLE cadcliente MODIFY codcli BIGINT NOT NULL;"
          "UPDATE pedido SET numped=5000000001, codcli=5000000007 WHERE numped=1234;"
          "UPDATE pedidoitens SET numped=5000000001 WHERE numped=1234;"
          "UPDATE cadcliente SET codcli=5000000007 WHERE codcli=7");
  PlaceOrderAndUser();
  Print(1);
  // Finding the payment form shows that the whole number reached the look-up.
  EXPECT_EQ(Texts(1, 6).at(0), At(6, 1, 0x23, "Forma Pgto...: Boleto 28 dias"));
  // The order number is padded to ten digits, as in 0000001234, and this one fills them exactly.
  EXPECT_EQ(Texts(1, 7).at(0),
            At(7, 1, 0x20, "Número: 5000000001   Dt.Pedido: "_cp1252 + today + "    Impresso por: ZIBALTO"));
  // The client code is padded to three digits, as in 007, but a longer one is not cut.
  EXPECT_EQ(Texts(1, 9).at(0), At(9, 1, 0x20, "Raz.Soc.:5000000007 - Mercado Central"));
}

TEST_F(PageHeader, AnOrderWithoutANumberPrintsZerosAndNoPaymentForm) {
  // The column keeps its name and only its value becomes NULL. The change has to come before
  // PlaceOrderAndUser, which runs the new statement.
  OrderStatementWith("pedido.numped,", "cast(NULL as signed) numped,");
  PlaceOrderAndUser();
  ASSERT_TRUE(window->qryPedidonumped->IsNull());
  Print(2);
  EXPECT_EQ(Texts(2, 6),
            (Strings{Right(6, 96, 0x80, kPrintedAt), Centred(6, 48, 0x21, "Vendedor(a): Maria Aparecida Souza")}));
  EXPECT_EQ(Texts(2, 7).at(0),
            At(7, 1, 0x20, "Número: 0000000000   Dt.Pedido: "_cp1252 + today + "    Impresso por: ZIBALTO"));
  // 8 opening texts without the payment form, 3 for page, time and seller, 8 for the client and 18
  // for the item heading make 37.
  EXPECT_EQ(Texts(2).size(), 37u);  // all but the payment form

  db.Exec("UPDATE cadempresa SET cnpj='71.509.226/0001-83'");
  // The order is not placed again: the page header reads the company itself, so the new number
  // takes effect at once.
  Print(1);
  EXPECT_EQ(Texts(1, 7).at(0), At(7, 1, 0x20, "Pedido: 0000000000   Prev. Entrega: 08/03/2024"));
}

TEST_F(PageHeader, APaymentFormThatCannotBeReadLeavesTheRestOfThePage) {
  PlaceOrderAndUser();
  Print(1);
  Strings expected = Texts(1);
  // With a readable table the line is there; the page expected after the failure is the same list
  // without it.
  expected.erase(std::find(expected.begin(), expected.end(), At(6, 1, 0x23, "Forma Pgto...: Boleto 28 dias")));

  // The look-up now raises a database error, which must neither leave the header nor stop what
  // follows the payment form.
  db.Exec("DROP TABLE cadformapagamento");
  Print(1);
  EXPECT_EQ(Texts(1), expected);

  // A look-up that finds no row is no failure.
  db.Exec("CREATE TABLE cadformapagamento (CodForma INT, descricao VARCHAR(50))");
  Print(1);
  // The label is printed alone here, whereas a failed look-up prints no line at all.
  EXPECT_EQ(Texts(1, 6).at(0), At(6, 1, 0x23, "Forma Pgto...: "));
}

TEST_F(PageHeader, EachPageReadsTheCompanyAndParametersAgain) {
  PlaceOrderAndUser();
  EXPECT_EQ(window->qryParametrosPrecoTablet->AsString(), "");  // closed until a page header opens it
  window->RDprint2->Open();
  // Page 1's header was placed by Open, so this change can show only from page 2 on.
  db.Exec("UPDATE cadempresa SET fantasia='Zibalto Atacado'");
  window->RDprint2->NewPage();
  db.Exec("UPDATE cadempresa SET cnpj='71.509.226/0001-83'; UPDATE cadparametos SET PrecoTablet='N'");
  window->RDprint2->NewPage();
  window->RDprint2->Close();

  EXPECT_EQ(Texts(1, 2), Strings{Centred(2, 48, 0x21, "Zibalto Distribuidora")});
  EXPECT_EQ(Texts(2, 2), Strings{Centred(2, 48, 0x21, "Zibalto Atacado")});
  // Even the choice of layout is made anew on each page, within one print job.
  EXPECT_EQ(Texts(3).at(0), Centred(1, 48, 0x09, "ROMANEIO"));
  // The header leaves the parameters open on their row, for the price layout.
  EXPECT_EQ(window->qryParametrosPrecoTablet->AsString(), "N");
  EXPECT_TRUE(window->qryEmpresa->Active());
}

TEST_F(PageHeader, TheDateLinesInTheUsersLocale) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: the C library's locales; Windows' regional settings are tested in tests/win32";
#else
  TestTimeZone zone("UTC0");
  // The rows pair a locale with its date and time forms: en_US pads the month and day and uses a
  // 12-hour clock, so 15:04:05 becomes 03:04:05 PM, while cs_CZ writes 8.3.2024 without zeros.
  struct Case {
    const char* locale;
    const char* serverDate;  // today's date in the locale's short form, as the server writes it
    const char* delivery;
    const char* printed;
  } cases[] = {
      {"en_US.UTF-8", "%m/%d/%Y", "Prev. Entrega: 03/08/2024", "   Impresso em: 12/18/2026 03:04:05 PM"},
      {"cs_CZ.UTF-8", "%e.%c.%Y", "Prev. Entrega: 8.3.2024", "   Impresso em: 18.12.2026 15:04:05"},
  };
  for (const Case& c : cases) {
    TestLocale locale(c.locale);
    PlaceOrderAndUser();
    Print(1);
    // This hides the fixture's today, which is written day first with slashes.
    const std::string today = db.Scalar(std::string("select date_format(current_date, '") + c.serverDate + "')");
    EXPECT_EQ(Texts(1, 5).back(), At(5, 1, 0x21, c.delivery)) << c.locale;
    EXPECT_EQ(Texts(1, 6).at(1), Right(6, 96, 0x80, c.printed)) << c.locale;
    EXPECT_EQ(Texts(1, 7).at(0),
              At(7, 1, 0x20, "Número: 0000001234   Dt.Pedido: "_cp1252 + today + "    Impresso por: ZIBALTO"))
        << c.locale;
  }
  db.Exec("UPDATE cadempresa SET cnpj='71.509.226/0001-83'");
  // The loop's locale objects ended with their iterations, so the packing list needs one of its
  // own.
  TestLocale locale("en_US.UTF-8");
  Print(1);
  EXPECT_EQ(Texts(1, 7).at(0), At(7, 1, 0x20, "Pedido: 0000001234   Prev. Entrega: 03/08/2024"));
  EXPECT_EQ(Texts(1, 5).at(0),
            At(5, 1, 0x21, "Dt.Pedido: " + db.Scalar("select date_format(current_date, '%m/%d/%Y')")));
#endif
}

TEST_F(PageHeader, TablesChangedBetweenPagesAreReadAsTheyAreThen) {
  PlaceOrderAndUser();
  window->RDprint2->Open();
  // A new first column shifts the position of every other one, so a value read by its old position
  // would be wrong on page 2.
  db.Exec("ALTER TABLE cadfunc ADD COLUMN ramal VARCHAR(10) DEFAULT '12' FIRST;"
          "ALTER TABLE cadempresa ADD COLUMN site VARCHAR(30) DEFAULT 'x' FIRST");
  window->RDprint2->NewPage();
  // Now the columns the header prints move themselves, and page 3 must still find them by name.
  db.Exec("ALTER TABLE cadfunc MODIFY nome VARCHAR(50) AFTER Ativo, MODIFY apelido VARCHAR(50) AFTER ramal;"
          "ALTER TABLE cadempresa MODIFY fantasia VARCHAR(50) AFTER telefone, MODIFY cnpj VARCHAR(20) FIRST");
  window->RDprint2->NewPage();
  window->RDprint2->Close();
  for (int page = 2; page <= 3; ++page) {
    // Pages 2 and 3 must equal page 1 in everything but the page number.
    Strings expected = Texts(1);
    std::replace(expected.begin(), expected.end(), Right(7, 100, 0x20, "   Página: 1 de &page&"_cp1252),
                 Right(7, 100, 0x20, "   Página: "_cp1252 + std::to_string(page) + " de &page&"));
    EXPECT_EQ(Texts(page), expected) << "page " << page;
  }
  // Comparing pages with each other would also pass if all lacked the seller, so the name is
  // checked outright.
  EXPECT_EQ(Texts(3, 6).at(2), Centred(6, 48, 0x21, "Vendedor(a): Maria Aparecida Souza"));
}

TEST_F(PageHeader, AFailedSellerLookUpEndsTheHeaderAtThatPoint) {
  PlaceOrderAndUser();
  window->RDprint2->Open();
  // Page 1 is already placed, so only the second page's header meets the missing table.
  db.Exec("RENAME TABLE cadfunc TO cadfunc_gone");
  try {
    // The header's exception passes through NewPage to its caller, unlike that of the payment form
    // look-up.
    window->RDprint2->NewPage();
    FAIL() << "the seller look-up should fail";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("cadfunc"), std::string::npos) << e.what();
  }
  window->RDprint2->Close();
  // What came before the seller stays on the page; nothing after it is printed.
  const Strings first = Texts(1);
  ASSERT_EQ(first.at(10), Right(6, 96, 0x80, kPrintedAt));
  // The seller would be at index 11, so the first eleven texts, 0 to 10, are what page 2 keeps.
  // Index 9 is the page number, the one text that differs.
  Strings expected(first.begin(), first.begin() + 11);
  expected[9] = Right(7, 100, 0x20, "   Página: 2 de &page&"_cp1252);
  EXPECT_EQ(Texts(2), expected);
}

TEST_F(PageHeader, TheReportComponentComesWithItsStoredSettings) {
  const TRDprint& report = *window->RDprint2;
  EXPECT_EQ(report.Name, "RDprint2");
  EXPECT_EQ(report.Impressora, TRDImpressora::Epson);
  EXPECT_EQ(report.TamanhoQteLinhas, 66);
  EXPECT_EQ(report.TamanhoQteColunas, 80);
  EXPECT_EQ(report.TamanhoQteLPP, TRDLinhasPorPolegada::Seis);
  EXPECT_EQ(report.FonteTamanhoPadrao, TRDFonteTamanho::S10cpp);
  EXPECT_EQ(report.FonteEstiloPadrao, 0);
  EXPECT_EQ(report.Orientacao, TPrinterOrientation::poPortrait);
  EXPECT_EQ(report.Margens.Left, 10);
  EXPECT_EQ(report.Margens.Right, 10);
  EXPECT_EQ(report.Margens.Top, 10);
  EXPECT_EQ(report.Margens.Bottom, 10);
  EXPECT_EQ(report.NumerodeCopias, 1);
  EXPECT_FALSE(report.OpcoesPreview.Preview);
  // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part of
  // the escape \xE7.
  EXPECT_EQ(report.OpcoesPreview.CaptionPreview, "Or\xE7" "amento");
  EXPECT_EQ(report.OpcoesPreview.PreviewZoom, 100);
  EXPECT_EQ(report.OpcoesPreview.CorPapelPreview, clWhite);
  EXPECT_EQ(report.OpcoesPreview.CorLetraPreview, clBlack);
  EXPECT_TRUE(report.MostrarProgresso);
  EXPECT_TRUE(report.UsaGerenciadorImpr);
  EXPECT_EQ(report.Acentuacao, TRDAcentuacao::Transliterate);
  EXPECT_EQ(report.TitulodoRelatorio, "Or\xE7" "amento");
  EXPECT_EQ(report.CaptionSetup, "Or\xE7" "amento");
  // The page header is placed by this handler, so without it the pages would start empty.
  EXPECT_TRUE(report.OnNewPage);
}
