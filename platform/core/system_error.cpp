/*
 * Turns an errno value into a Chinese phrase for a message, with one phrase for codes that mean
 * the same to a reader, such as EACCES and EPERM.
 */
#include "platform/core/system_error.h"

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace zr {

QString system_error_text(int error)
{
    switch (error) {
        case ENOENT:
            return u"没有这个文件或文件夹"_s;
        case EACCES:
        case EPERM:
            return u"没有权限"_s;
        case ELOOP:
            return u"符号链接太多层，或绕成了环"_s;
        case ENOTDIR:
            return u"路径里有一段不是文件夹"_s;
        case EISDIR:
            return u"是文件夹"_s;
        case ENAMETOOLONG:
            return u"名字太长"_s;
        case ENOSPC:
            return u"磁盘已满"_s;
#ifdef EDQUOT
        // Not every platform defines this code, hence the guard around it.
        case EDQUOT:
            return u"超出了磁盘配额"_s;
#endif
        case EROFS:
            return u"文件系统是只读的"_s;
        case EEXIST:
            return u"已经有同名的文件"_s;
        case EIO:
            return u"输入输出出错"_s;
        case EBUSY:
            return u"正被占用"_s;
        case ETXTBSY:
            return u"文件正被执行，不能写"_s;
        case EMFILE:
        case ENFILE:
            return u"打开的文件太多"_s;
        case EXDEV:
            return u"不在同一个文件系统上"_s;
        // The number stays in the text, so that an unlisted error can be looked up whatever
        // language strerror answers in.
        default:
            return u"系统错误 %1（%2）"_s.arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace zr
