/*
 * Parses JNI-style method signatures into parameter types and a return type, then matches argument
 * lists against them. The parser accepts only a small set of types and must consume the whole
 * text. Parsing comes first, since accepts works on the types it stored.
 */
#include "bridge/HostMethodSignature.h"

#include <gtest/gtest.h>

using bridge::HostMethodSignature;
using bridge::HostType;

TEST(HostMethodSignature, ParsesTheSignaturesTheHostUses) {
    struct Row {
        const char* text;
        std::vector<HostType> parameters;
        HostType returnType;
    };
    const Row rows[] = {
        {"()V", {}, HostType::Void},
        {"()Z", {}, HostType::Boolean},
        {"()Ljava/lang/String;", {}, HostType::String},
        {"(Ljava/lang/String;J)V", {HostType::String, HostType::Long}, HostType::Void},
        {"(Ljava/lang/String;ZFFF)I",
         {HostType::String, HostType::Boolean, HostType::Float, HostType::Float, HostType::Float},
         HostType::Int},
        {"(Ljava/lang/String;ILjava/lang/String;)V",
         {HostType::String, HostType::Int, HostType::String},
         HostType::Void},
        {"(IF)V", {HostType::Int, HostType::Float}, HostType::Void},
        {"()F", {}, HostType::Float},
        {"()J", {}, HostType::Long},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        HostMethodSignature signature;
        ASSERT_TRUE(HostMethodSignature::parse(row.text, signature));
        EXPECT_EQ(signature.getParameterTypes(), row.parameters);
        EXPECT_EQ(signature.getReturnType(), row.returnType);
    }
}

TEST(HostMethodSignature, RefusesAnythingElse) {
    // Some rows are valid JNI but use types not supported here: double, arrays and objects other
    // than String. Others break the form, with void as a parameter, a missing bracket, return type
    // or semicolon, or extra characters such as a space at either end.
    const char* rows[] = {
        "",
        "V",
        "()",
        "(V)V",
        "()VV",
        "(I",
        "I)V",
        "(D)V",
        "()[I",
        "(Ljava/lang/Object;)V",
        "(Ljava/lang/String)V",
        "(Ljava/lang/String;",
        "()Ljava/lang/String",
        " ()V",
        "()V ",
    };
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        HostMethodSignature signature;
        EXPECT_FALSE(HostMethodSignature::parse(text, signature));
    }
}

TEST(HostMethodSignature, AcceptsOnlyArgumentsOfItsTypesInOrder) {
    HostMethodSignature signature;
    ASSERT_TRUE(HostMethodSignature::parse("(Ljava/lang/String;J)V", signature));
    using bridge::HostValue;
    EXPECT_TRUE(signature.accepts({HostValue::ofString("a"), HostValue::ofLong(1)}));
    // Types must match exactly, so an int does not pass for a long, and the number of arguments
    // must match too.
    EXPECT_FALSE(signature.accepts({HostValue::ofString("a"), HostValue::ofInt(1)}));
    EXPECT_FALSE(signature.accepts({HostValue::ofLong(1), HostValue::ofString("a")}));
    EXPECT_FALSE(signature.accepts({HostValue::ofString("a")}));
    EXPECT_FALSE(signature.accepts({}));
}
