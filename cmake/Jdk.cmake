# Debian's JDK 17, named explicitly: another JDK may be installed beside it. jni.h is needed by the
# bridge's JNI backend and the Android natives; the JVM itself only by programs that start one.
set(WINTROVALE_JDK_HOME "/usr/lib/jvm/java-17-openjdk-amd64" CACHE PATH "JDK for jni.h, javac and the JVM tests")
find_path(WINTROVALE_JNI_INCLUDE_DIR jni.h PATHS "${WINTROVALE_JDK_HOME}/include" NO_DEFAULT_PATH REQUIRED)
find_path(WINTROVALE_JNI_MD_INCLUDE_DIR jni_md.h PATHS "${WINTROVALE_JDK_HOME}/include/linux" NO_DEFAULT_PATH REQUIRED)
find_library(WINTROVALE_JVM_LIBRARY jvm PATHS "${WINTROVALE_JDK_HOME}/lib/server" NO_DEFAULT_PATH)
find_program(WINTROVALE_JAVA java PATHS "${WINTROVALE_JDK_HOME}/bin" NO_DEFAULT_PATH)
find_program(WINTROVALE_JAVAC javac PATHS "${WINTROVALE_JDK_HOME}/bin" NO_DEFAULT_PATH)

add_library(jdk::jni INTERFACE IMPORTED GLOBAL)
target_include_directories(jdk::jni INTERFACE "${WINTROVALE_JNI_INCLUDE_DIR}" "${WINTROVALE_JNI_MD_INCLUDE_DIR}")
if(WINTROVALE_JVM_LIBRARY)
    # Only programs that start a JVM themselves (the call benchmark) link it.
    add_library(jdk::jvm SHARED IMPORTED GLOBAL)
    set_target_properties(jdk::jvm PROPERTIES IMPORTED_LOCATION "${WINTROVALE_JVM_LIBRARY}")
    target_link_libraries(jdk::jvm INTERFACE jdk::jni)
endif()
