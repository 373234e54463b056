// Texts of the result codes from 3501 on and of the extended registrar errors: exact texts
// (trailing spaces included), the ends of each table, and the fallbacks to the common table, to
// a given default and to "Неизвестная ошибка".
#include <gtest/gtest.h>

#include "registrar/registrar_error_texts.h"

using registrar::ExtendedErrorText;
using registrar::RegistrarResultText;

namespace {

TEST(ResultTexts, ExactTextsAtTheEndsOfEachTable) {
    const std::pair<std::int32_t, WideString> cases[] = {
        {3502, OLESTR("Снятие отчета прервалось")},
        {3509, OLESTR("Неверная цена (сумма)")},
        {3512, OLESTR("Переполнение счетчика наличности ")},
        {3514, OLESTR("Сторно по коду невозможно (в чеке зарегистрировано меньшее количество товаров с указанным "
                      "кодом) ")},
        {3641, OLESTR("Неверный пароль")},
        {3738, OLESTR("В ФН есть неотправленные ФД")},
        {3781, OLESTR("Неверная контрольная сумма")},
        {3787, OLESTR("Буфер находится в состоянии \"Error\"")},
        {4001, OLESTR("Ошибка при создании сокета")},  // not the common table's text of 4001
        {4009, OLESTR("Операция невозможна при открытой смене")},
        {4010, OLESTR("Неподдерживаемая модель устройства")},
    };
    for (const auto &[code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(RegistrarResultText(code), text);
    }
}

TEST(ResultTexts, SameTextForTheRegistrarsAndTheLinksLowPower) {
    EXPECT_EQ(RegistrarResultText(3731), OLESTR("Операция невозможна, недостаточно питания"));
    EXPECT_EQ(RegistrarResultText(3785), RegistrarResultText(3731));
}

TEST(ResultTexts, Fallbacks) {
    EXPECT_EQ(RegistrarResultText(3510), OLESTR("Неизвестная ошибка"));  // registrar code 0x09 has no row
    EXPECT_EQ(RegistrarResultText(3739), OLESTR("Неизвестная ошибка"));  // the driver uses the extended text
    EXPECT_EQ(RegistrarResultText(3510, OLESTR("своя")), OLESTR("своя"));
    EXPECT_EQ(RegistrarResultText(3509, OLESTR("своя")), OLESTR("Неверная цена (сумма)"));
    EXPECT_EQ(RegistrarResultText(1014), OLESTR("Ошибка протокола обмена"));
    EXPECT_EQ(RegistrarResultText(0), OLESTR("Нет ошибок"));
    EXPECT_EQ(RegistrarResultText(3001), OLESTR("Нет бумаги"));
    EXPECT_EQ(RegistrarResultText(3016), OLESTR("Неизвестная ошибка"));
    EXPECT_EQ(RegistrarResultText(3016, OLESTR("своя")), OLESTR("своя"));
    EXPECT_EQ(RegistrarResultText(99999), OLESTR("Неизвестная ошибка"));
}

TEST(ExtendedTexts, KnownCodesAndEmptyForTheRest) {
    EXPECT_EQ(ExtendedErrorText(101), OLESTR("Недопустимо более одной регистрации в чеке коррекции"));
    EXPECT_EQ(ExtendedErrorText(109), OLESTR("При передаче скидки для печати запрещена регистрация скидки"));
    EXPECT_EQ(ExtendedErrorText(209), OLESTR("Невозможно запрограммировать реквизит, он уже напечатан"));
    EXPECT_EQ(ExtendedErrorText(207), OLESTR("Невозможно записать данные в буфер позиции (не была подана команда <EAh>)"));
    EXPECT_EQ(ExtendedErrorText(150), OLESTR(""));
    EXPECT_EQ(ExtendedErrorText(0), OLESTR(""));
}

}  // namespace
