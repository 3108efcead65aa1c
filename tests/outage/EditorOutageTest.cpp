// The server going away while a clerk types: the customer and bill editors refuse the save in
// words naming the server, keep what was typed and write nothing; once the server is back the
// same windows save what they hold, without a restart.

#include "tests/outage/ServerSwitch.h"
#include "tests/ui/DocumentFixture.h"

#include "bills/BuySellForm.h"
#include "customers/CustomerForm2.h"

#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace tev;

namespace {

class EditorOutageTest : public tevtest::DocumentFixture {
protected:
    void SetUp() override {
        TEV_SKIP_ON_FILE("only a server goes away");
        if (!tevtest::ServerSwitch::Known())
            GTEST_SKIP() << "TEV_TEST_SERVER_DIR names no folder of the server (test.sh sets it)";
        DocumentFixture::SetUp();
    }
    void TearDown() override {
        server.UpIfDown();
        DocumentFixture::TearDown();
    }

    tevtest::ServerSwitch server;
};

TEST_F(EditorOutageTest, TheEditorsKeepWhatWasTypedWhileTheServerIsAwayAndSaveItOnceItIsBack) {
    AddCustomer(u"杭州远洋"_s);
    const QString before = Tables();
    FormCustomer2->EditMode = 0;
    ASSERT_TRUE(FormCustomer2->RunFormShow());
    FormCustomer2->CustomerName->setText(u"大客户"_s);
    FormCustomer2->CustomerRemark->setText(u"老客户介绍"_s);
    ASSERT_TRUE(OpenNewSalesBill());
    FormBuySell->ComboBox5->setEditText(u"杭州远洋"_s);
    FormBuySell->Edit2->setText(u"500"_s);
    FormBuySell->Edit3->setText(u"首付"_s);

    server.Down();
    // The customer editor's first step reads (is the name free?), the bill editor's writes.
    const QString away = u"\n无法连接数据库服务器，请检查网络或联系管理员，恢复后可直接重试"_s;
    ui.ExpectMessage(u"无法打开数据库"_s + away);
    FormCustomer2->BitBtn1->click();
    ui.ExpectMessage(u"数据保存失败"_s + away);
    FormBuySell->BitBtn1->click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_NE(FormCustomer2->result(), QDialog::Accepted);
    EXPECT_NE(FormBuySell->result(), QDialog::Accepted);
    EXPECT_EQ(FormCustomer2->CustomerName->text(), u"大客户"_s);
    EXPECT_EQ(FormCustomer2->CustomerRemark->text(), u"老客户介绍"_s);
    EXPECT_EQ(FormBuySell->ComboBox5->currentText(), u"杭州远洋"_s);
    EXPECT_EQ(FormBuySell->Edit2->text(), u"500"_s);
    EXPECT_EQ(FormBuySell->Edit3->text(), u"首付"_s);

    server.Up();
    EXPECT_EQ(Tables(), before) << "a refused save wrote something";
    ui.ExpectMessage(u"客户　大客户　新增成功"_s);
    FormCustomer2->BitBtn1->click();
    ui.ExpectMessage(u"单据新增成功"_s);
    FormBuySell->BitBtn1->click();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_EQ(FormCustomer2->result(), QDialog::Accepted);
    EXPECT_EQ(FormBuySell->result(), QDialog::Accepted);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM Customer WHERE CustomerName = ? AND CustomerRemark = ?"_s,
                     {u"大客户"_s, u"老客户介绍"_s})
                  .toInt(),
              1);
    EXPECT_EQ(
        Scalar(u"SELECT COUNT(*) FROM Bill WHERE BillUser = ? AND BillSum = 500"_s, {u"杭州远洋"_s}).toInt(),
        1);
}

} // namespace
