# Runs the JVM test driver with -Xcheck:jni and fails on a non-zero exit or on any WARNING line
# (-Xcheck:jni reports misuse, such as leaked local references, as warnings and carries on).
execute_process(
    COMMAND "${JAVA}" -Xcheck:jni -Djava.library.path=${LIBRARY_DIR} -cp "${CLASSES}"
            com.qv3trail.tools.test.HostBridgeJvmTest ${LIBRARY_NAME}
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status
    TIMEOUT 120)
message("${out}${err}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the JVM test failed (${status})")
endif()
string(FIND "${out}${err}" "WARNING" warning)
if(NOT warning EQUAL -1)
    message(FATAL_ERROR "the JVM reported a warning")
endif()
